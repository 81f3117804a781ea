// Frames in a window, in real time: events pumped into the world's input, the world stepped by the
// time that passed (at most 0.1 s a frame, so a stall never makes a jump), the scene drawn.
#pragma once
#include <memory>
#include <string>

#include "runner/FrameDriver.h"

namespace WindowDriver {
// A driver with its window open, or null with `why` (no display, no OpenGL 3.3 or ES 3.0).
// `frameCap` above 0 holds the window to at most that many frames a second.
std::unique_ptr<FrameDriver> Open(World& world, int width, int height, std::string& why, int frameCap = 0);
}
