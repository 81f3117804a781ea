#include "platform/base/App.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/base/Log.h"

#ifndef SALON_ASSET_DIR
#define SALON_ASSET_DIR "assets"
#endif

namespace {
struct AppState {
    std::string productName = "Salon";
    bool debugBuild = true;
    std::string dataOverride;
    std::string assetFolder;
    Event<> onQuit;
    bool quitting = false;
};
AppState& S() {
    static AppState s;
    return s;
}

// $<variable> when set, else $HOME<fallback>, else the working folder.
std::string XdgFolder(const char* variable, const char* fallback) {
    if (const char* xdg = std::getenv(variable); xdg && *xdg) return std::string(xdg);
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home).append(fallback);
    return std::string(1, '.');
}
}  // namespace

namespace App {
const std::string& ProductName() { return S().productName; }
void SetProductName(std::string name) {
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
    if (!S().dataOverride.empty()) return S().dataOverride;
    return XdgFolder("XDG_DATA_HOME", "/.local/share") + "/" + S().productName;
}
std::string StateFolder() {
    if (!S().dataOverride.empty()) return S().dataOverride;
    return XdgFolder("XDG_STATE_HOME", "/.local/state") + "/" + S().productName;
}
void SetDataFolderOverride(std::string folder) { S().dataOverride = std::move(folder); }

bool EnsureFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Error("cannot create folder " + folder + ": " + ec.message());
        return false;
    }
    return true;
}

std::string InstalledAssetFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "";
    const std::filesystem::path assets = exe.parent_path().parent_path() / "share" / "salon" / "assets";
    return std::filesystem::is_directory(assets, ec) ? assets.string() : "";
}

std::string AssetFolder() {
    if (!S().assetFolder.empty()) return S().assetFolder;
    if (const char* env = std::getenv("SALON_ASSETS"); env && *env) return env;
    // looked up once: the program does not move while it runs
    static const std::string installed = InstalledAssetFolder();
    if (!installed.empty()) return installed;
    return SALON_ASSET_DIR;
}
void SetAssetFolder(std::string folder) { S().assetFolder = std::move(folder); }

Event<>& OnQuit() { return S().onQuit; }
bool IsQuitting() { return S().quitting; }
void RequestQuit() { S().quitting = true; }
}  // namespace App
