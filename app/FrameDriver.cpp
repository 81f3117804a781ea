/*
 * Runs the game frame by frame: Frame times RunFrame and then calls the hook, and Advance repeats
 * Frame up to a target time.
 */
#include "app/FrameDriver.h"

#include <chrono>

#include "platform/Time.h"
#include "platform/World.h"

bool FrameDriver::Frame() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now();
    if (!RunFrame()) return false;
    // Measured before afterFrame, so the hook's own work is not counted.
    stats_.Add(std::chrono::duration<double>(Clock::now() - start).count(), LastDrawCalls());
    if (afterFrame) afterFrame();
    return true;
}

bool FrameDriver::Advance(double seconds) {
    const double end = world_.unscaledTime + seconds;
    while (!Time::Reached(world_.unscaledTime, end))
        if (!Frame()) return false;
    return true;
}
