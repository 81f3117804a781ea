/*
 * Drives the world from a real window and the steady clock. Open sets up the window, then the
 * renderer, and hands out the driver only when both work; after that each RunFrame pumps events,
 * steps the world by the measured time, draws and swaps.
 */
#include "runner/WindowDriver.h"

#include <algorithm>
#include <chrono>

#include "platform/object/World.h"
#include "platform/render/SceneRenderer.h"
#include "platform/window/GameWindow.h"

namespace {
constexpr double kLongestFrame = 0.1;  // seconds; a stall (a breakpoint, a dragged window) is not a jump

class Windowed : public FrameDriver {
public:
    explicit Windowed(World& world) : FrameDriver(world) {}

    bool Open(int width, int height, std::string& why) {
        WindowOptions options;
        options.width = width;
        options.height = height;
        if (!window_.Open(options, &why)) return false;
        renderer_ = std::make_unique<SceneRenderer>();
        if (!renderer_->ok()) {
            why = "the renderer could not be set up (see the log)";
            return false;
        }
        window_.PumpEvents(world_);  // the world's screen size is the window's from the first frame
        // Started last, so the time spent on setup does not count towards the first frame's step.
        last_ = Clock::now();
        return true;
    }

    bool Screenshot(const std::string& path, std::string& why) override {
        if (renderer_->Screenshot(path)) return true;
        why = "the frame could not be written (see the log)";
        return false;
    }

    GameWindow* window() override { return &window_; }
    const char* TimedFrame() const override {
        return "frame time in the window (events, step, drawing and the buffer swap, which waits for the display)";
    }

protected:
    int LastDrawCalls() const override { return renderer_->stats().drawCalls; }
    bool RunFrame() override {
        // A false result ends the frame here, before anything is stepped or drawn.
        if (!window_.PumpEvents(world_)) return false;
        Clock::time_point now = Clock::now();
        // After a 0.25 s stall the world gets 0.1 s; the other 0.15 s is dropped, not caught up
        // later, because last_ moves to now regardless.
        double dt = std::min(std::chrono::duration<double>(now - last_).count(), kLongestFrame);
        last_ = now;
        world_.Step(StepTime(static_cast<float>(dt)));
        renderer_->Draw(world_, window_.drawableWidth(), window_.drawableHeight());
        // The hook runs before the swap, while the frame just drawn is still in the back buffer;
        // after a swap its contents are undefined.
        if (afterDraw) afterDraw();
        window_.Swap();
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;
    GameWindow window_;
    // Declared after the window so that it is destroyed first, while the window still exists.
    std::unique_ptr<SceneRenderer> renderer_;
    Clock::time_point last_;
};
}  // namespace

std::unique_ptr<FrameDriver> WindowDriver::Open(World& world, int width, int height, std::string& why) {
    auto driver = std::make_unique<Windowed>(world);
    if (!driver->Open(width, height, why)) return nullptr;
    return driver;
}
