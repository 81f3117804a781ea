/*
 * Holds the program's settings in one shared state object and works out its folders from them.
 * Folder look-ups go from the most explicit source to the least: a value set by the program, then
 * the environment or the system, then a fallback. Only the quit flag is atomic; the other fields
 * are plain, so set them before other threads read them.
 */
#include "platform/base/App.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/base/Log.h"
#include "platform/base/SystemPaths.h"

namespace {
struct AppState {
    std::string productName = "Salon";
    bool debugBuild = true;
    std::string dataOverride;
    std::string assetFolder;
    Event<> onQuit;
    std::atomic<bool> quitting{false};  // worlds on other threads quit too
};
// Built at the first call, so it is ready even for code that runs during static initialization.
AppState& S() {
    static AppState s;
    return s;
}

// $<variable> when set, else $HOME<fallback>, else the working folder.
std::string XdgFolder(const char* variable, const char* fallback) {
    // A variable that is set but empty counts as unset. With only HOME=/home/ann, the fallback
    // "/.local/state" gives /home/ann/.local/state.
    if (const char* xdg = std::getenv(variable); xdg && *xdg) return std::string(xdg);
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home).append(fallback);
    return std::string(1, '.');
}
}  // namespace

namespace App {
const std::string& ProductName() { return S().productName; }
void SetProductName(std::string name) {
    // A refused name is dropped without a message and the previous one stays. StateFolder appends
    // the name to a path, so a separator or ".." would lead to another folder.
    if (IsFolderName(name)) S().productName = std::move(name);
}
bool IsFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 32 || c == 127) return false;
    return true;
}
bool IsDebugBuild() { return S().debugBuild; }
void SetDebugBuild(bool on) { S().debugBuild = on; }

std::string DataFolder() {
    // The override is used as it is, without the product name, so data and log then share one
    // folder.
    if (!S().dataOverride.empty()) return S().dataOverride;
    std::string why;
    std::string folder = SystemPaths::PreferenceFolder(S().productName, why);
    if (folder.empty()) Log::Error("no folder for the save: the system names none (" + why + "); --save-dir gives one");
    return folder;
}
std::string StateFolder() {
    if (!S().dataOverride.empty()) return S().dataOverride;
    return XdgFolder("XDG_STATE_HOME", "/.local/state") + "/" + S().productName;
}
void SetDataFolderOverride(std::string folder) { S().dataOverride = std::move(folder); }

bool EnsureFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error code decides, not the return value: create_directories also returns false when the
    // folder already exists.
    if (ec) {
        Log::Error("cannot create folder " + folder + ": " + ec.message());
        return false;
    }
    return true;
}

std::string InstalledAssetFolder() {
    const std::string program = SystemPaths::ProgramFolder();
    if (program.empty()) return "";
    std::error_code ec;
    // A program in /usr/bin gives /usr/share/salon/assets.
    const std::filesystem::path assets = std::filesystem::path(program).parent_path() / "share" / "salon" / "assets";
    return std::filesystem::is_directory(assets, ec) ? assets.string() : "";
}

std::string AssetFolder() {
    // Checked on every call, ahead of the cached look-up, so SetAssetFolder still takes effect
    // after an earlier call has filled `found`.
    if (!S().assetFolder.empty()) return S().assetFolder;
    if (const char* env = std::getenv("SALON_ASSETS"); env && *env) return env;
    // looked up once: the program does not move while it runs
    static const std::string found = [] {
        // an installed package: share/salon/assets beside the program's bin/ folder
        if (std::string installed = InstalledAssetFolder(); !installed.empty()) return installed;
        // a build (which links it there) or the web page: assets/ beside the program
        const std::string program = SystemPaths::ProgramFolder();
        if (program.empty()) return std::string("assets");  // the system cannot tell: the working folder's
        return (std::filesystem::path(program) / "assets").string();
    }();
    return found;
}
void SetAssetFolder(std::string folder) { S().assetFolder = std::move(folder); }

Event<>& OnQuit() { return S().onQuit; }
bool IsQuitting() { return S().quitting.load(); }
// Only sets the flag that IsQuitting reads; it does not raise OnQuit.
void RequestQuit() { S().quitting.store(true); }
}  // namespace App
