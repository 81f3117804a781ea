// Console lines against the real game: the main scene loaded, start-up run, then each input line
// as a script line. Waits longer than a second and screenshots are left out to keep runs short;
// loaded assets stay for the next input, as they do for the run.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "app/SalonConsole.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/Random.h"
#include "platform/object/World.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "runner/HeadlessDriver.h"

namespace {
bool SlowPiece(const std::string& piece) {
    std::istringstream words(piece);
    std::string command, argument;
    words >> command >> argument;
    if (command.rfind("screenshot", 0) == 0) return true;
    if (command.rfind("wait", 0) != 0) return false;
    double n = std::strtod(argument.c_str(), nullptr);
    return !(n <= 1.0);  // NaN is slow too
}

bool Slow(const std::string& line) {
    std::istringstream pieces(line);
    std::string piece;
    while (std::getline(pieces, piece, ';'))
        if (SlowPiece(piece)) return true;
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::QuietPlatform();
        return ProjectSettings::LoadDefault();
    }();
    if (!ready) std::abort();
    Prefs::SetCurrent(MakeMemoryPrefStore());
    Random::InitState(7);
    {
        World world;
        WorldScope scope{world};
        world.random().Seed(7);
        HeadlessDriver driver(world, 1.f / 60.f);
        if (!SceneLoader::LoadScene(world, "Scenes/Main")) std::abort();
        driver.Frame();
        driver.Frame();
        SalonConsole console(driver);
        std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
        std::string line;
        for (int n = 0; n < 16 && std::getline(lines, line); ++n) {
            if (Slow(line)) continue;
            console.Run(line);
        }
        world.Quit();
    }
    fuzz::ForgetLog();
    return 0;
}
