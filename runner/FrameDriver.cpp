/*
 * Wraps each driver's own RunFrame with what all runs share: the stop check, the optional timing,
 * the save's due writes and the after-frame hook. Advance repeats Frame until the world's unscaled
 * clock reaches a target, and a false from Frame passes straight up to end the run.
 */
#include "runner/FrameDriver.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/base/StopSignal.h"
#include "platform/object/Time.h"
#include "platform/object/World.h"
#include "platform/store/PrefStore.h"

bool FrameDriver::Frame() {
    using Clock = std::chrono::steady_clock;
    if (StopSignal::Requested()) return false;  // SIGINT or SIGTERM: the run ends here
    if (!timeFrames) {
        if (!RunFrame()) return false;
    } else {
        Clock::time_point start = Clock::now();
        if (!RunFrame()) return false;
        // Only a frame that ran through is counted, and its time leaves out the save's writes and
        // the after-frame hook below.
        stats_.Add(std::chrono::duration<double>(Clock::now() - start).count(), LastDrawCalls());
    }
    // Income the save holds in memory reaches the file within its second, frame by frame.
    Prefs::Current().WriteDue();
    if (afterFrame) afterFrame();
    return true;
}

bool FrameDriver::Advance(double seconds) {
    const double end = world_.unscaledTime + seconds;
    while (!Time::Reached(world_.unscaledTime, end))
        if (!Frame()) return false;
    return true;
}

bool FrameDriver::CanAdvance(double seconds, double step, std::string& why) {
    char text[160];
    if (!std::isfinite(seconds) || seconds < 0) {
        std::snprintf(text, sizeof text, "%g is not a finite number of seconds (0 or more)", seconds);
        why = text;
        return false;
    }
    // Written as !(step > 0) so that a NaN step is refused too. For example, 2,000,000 s at 1/60 s
    // needs 120,000,000 frames, over the limit of 100,000,000.
    if (!(step > 0) || seconds / step > kMaxFrames) {
        std::snprintf(text, sizeof text, "%g s at a step of %g s is more than %.0f frames and would not finish", seconds,
                      step, kMaxFrames);
        why = text;
        return false;
    }
    return true;
}
