// Where the system keeps this program and its user's files, asked of SDL so that each platform
// answers its own way: next to the program on a desktop, the page's packed file system in a
// browser, the package's data on a phone.
#pragma once
#include <string>

namespace SystemPaths {
// The folder holding the running program, with no trailing separator ("" when it cannot be told).
std::string ProgramFolder();
// The folder for `product`'s saves ($XDG_DATA_HOME/<product>, else ~/.local/share/<product> on a
// desktop; /libsdl/<product> in a browser), made when missing; "" when the system names none
// (no HOME), with `why` saying so.
std::string PreferenceFolder(const std::string& product, std::string& why);
}  // namespace SystemPaths
