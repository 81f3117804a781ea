// What every fuzz target shares: a quiet platform over the real assets, and a scratch folder of
// its own for the files a target writes before the code under test reads them back.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/store/PrefStore.h"

namespace fuzz {
inline void QuietPlatform() {
    Log::SetConsole(false);
    App::SetDebugBuild(true);
    const char* assets = std::getenv("SALON_ASSETS");
    App::SetAssetFolder(assets && *assets ? assets : SALON_ASSET_DIR);
    Prefs::SetCurrent(MakeMemoryPrefStore());
}

// One folder per process (targets may run side by side), emptied when asked.
inline const std::string& Scratch() {
    static const std::string folder = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::filesystem::path p = base / ("salon-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p.string();
    }();
    return folder;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The capture keeps every line for tests; a fuzz run would grow it without end.
inline void ForgetLog() { Log::ClearCapture(); }
}  // namespace fuzz
