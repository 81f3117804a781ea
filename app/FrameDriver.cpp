#include "app/FrameDriver.h"

#include "platform/Time.h"
#include "platform/World.h"

bool FrameDriver::Frame() {
    if (!RunFrame()) return false;
    if (afterFrame) afterFrame();
    return true;
}

bool FrameDriver::Advance(double seconds) {
    const double end = world_.unscaledTime + seconds;
    while (!Time::Reached(world_.unscaledTime, end))
        if (!Frame()) return false;
    return true;
}
