// Application facilities: product name, the debug-build setting, the data folder and the quit event.
#pragma once
#include <string>

#include "platform/base/Event.h"

namespace App {
// The product name from the project settings ("Salon" until they are loaded).
const std::string& ProductName();
// The product name names the save and log folder inside the user's data folder: a name that is
// not one folder's name (IsFolderName) is not taken.
void SetProductName(std::string name);
// One folder's name: not empty, not "." or "..", no '/', '\\' or control characters.
bool IsFolderName(const std::string& name);

// "Debug build" is a setting of the program, not of the compiler: on in tests and development
// runs, off in a release package.
bool IsDebugBuild();
void SetDebugBuild(bool on);

// The folder holding this product's files: the system's preference folder for the product name
// ($XDG_DATA_HOME/<product name>, else ~/.local/share/<product name> on a desktop; see
// SystemPaths), unless overridden (tests, --save-dir). "" with an error line where the system
// names none.
std::string DataFolder();
// The folder holding this product's log: <state dir>/<product name>, where the state dir is
// $XDG_STATE_HOME, else ~/.local/state; with the data folder overridden, that folder.
std::string StateFolder();
void SetDataFolderOverride(std::string folder);
// Creates the folder (and its parents) when missing; false with a log line when that fails.
bool EnsureFolder(const std::string& folder);

// The folder holding the content. SetAssetFolder wins, then SALON_ASSETS in the environment, then
// the installed game's share/salon/assets beside the program's own bin/ folder (an installed
// package, which finds its content wherever it is installed), then assets/ beside the program (a
// build links it there; the web page packs it there). Nothing is compiled in.
std::string AssetFolder();
// <program folder>/../share/salon/assets when that folder exists, else "".
std::string InstalledAssetFolder();
void SetAssetFolder(std::string folder);

// Raised once when the application quits, before components receive their quit hook.
Event<>& OnQuit();
bool IsQuitting();
void RequestQuit();
}  // namespace App
