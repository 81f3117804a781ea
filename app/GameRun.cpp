/*
 * Checks the options of one run, then either checks the content of the asset folder or plays the
 * game with the salon's own callbacks attached. RunGame gives exit code 2 for bad options before
 * it builds anything; MakeSalonHooks then fills the callbacks that go to RunProgram, which start
 * the inspector and the bot and print the bot's results at the end. The callbacks hold references
 * to the options and to the SalonRun, so both must stay in place until the program run is over.
 */
#include "app/GameRun.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "app/Bot.h"
#include "app/ContentCheck.h"
#include "app/Inspector.h"
#include "app/SalonConsole.h"
#include "platform/object/World.h"
#include "runner/FrameDriver.h"

namespace {
// Smaller times get more decimals: 0.456 gives "0.46", 7.31 gives "7.3" and 42.6 gives "43".
std::string SecondsText(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, s < 1 ? "%.2f" : s < 10 ? "%.1f" : "%.0f", s);
    return buf;
}
}  // namespace

std::string CheckOptions(const RunOptions& o) {
    // The cast picks the overload for the base options; without it this function would call itself
    // without end.
    if (std::string wrong = CheckOptions(static_cast<const ProgramOptions&>(o)); !wrong.empty()) return wrong;
    if (!FindStrategy(o.strategy)) return "--strategy takes one of " + StrategyKeys() + ", not \"" + o.strategy + "\"";
    return "";
}

SalonRun::SalonRun() = default;
SalonRun::~SalonRun() = default;

void MakeSalonHooks(const RunOptions& opt, SalonRun& run) {
    ProgramHooks& hooks = run.hooks;
    hooks.replayDecides = {"--autoplay", "--strategy"};
    hooks.replayConflicts = opt.autoplay;
    hooks.makeConsole = [](FrameDriver& driver) { return std::make_unique<SalonConsole>(driver); };
    hooks.started = [&opt, &run](World& world, FrameDriver& driver, bool headless) {
        if (opt.debug && !headless) {
            std::string why;
            run.inspector = Inspector::Open(driver, why);
            if (!run.inspector) std::fprintf(stderr, "salon: no inspector: %s\n", why.c_str());
            if (run.inspector) driver.timeFrames = true;
        }
        // No bot is made when a replay is given. The dereference of FindStrategy's result relies
        // on CheckOptions, which refuses unknown strategy keys before RunGame gets here.
        if (opt.autoplay && opt.replay.empty()) {
            run.bot = std::make_unique<Autoplay>(world, isatty(STDERR_FILENO) != 0, *FindStrategy(opt.strategy));
            driver.afterFrame = [b = run.bot.get()] { b->AfterFrame(); };
        }
    };
    hooks.finished = [&run](World& world, bool headless, const std::string& whyHeadless, double wall) {
        run.inspector.reset();  // while the driver it draws into is still there
        if (!run.bot) return;
        run.bot->EndProgressLine();
        std::string how = headless ? (whyHeadless.empty() ? "Ran headless (--headless)"
                                                          : "Ran headless because " + whyHeadless)
                                   : "Ran in a window";
        std::printf("%s: %s game seconds in %s s of real time.\n", how.c_str(), SecondsText(world.unscaledTime).c_str(),
                    SecondsText(wall).c_str());
        if (wall > 0) std::printf("  Speed: %.0f game seconds per second of real time.\n", world.unscaledTime / wall);
        std::fputs(run.bot->Summary().c_str(), stdout);
    };
}

int RunGame(const RunOptions& opt) {
    if (std::string wrong = CheckOptions(opt); !wrong.empty()) {
        std::fprintf(stderr, "salon: %s\n", wrong.c_str());
        return 2;
    }
    if (opt.check) return CheckContent(opt.assetDir);
    SalonRun run;
    MakeSalonHooks(opt, run);
    return RunProgram(opt, run.hooks);
}
