// What runs the game's frames: headless at a fixed step as fast as the machine allows, or a window
// in real time. The console, the autoplay bot and the run itself only ever ask for frames and for
// game time to pass, so a script behaves the same way in both.
#pragma once
#include <functional>
#include <string>

class World;

class FrameDriver {
public:
    explicit FrameDriver(World& world) : world_(world) {}
    virtual ~FrameDriver() = default;

    World& world() const { return world_; }
    // One frame, then the after-frame work. False once the run should end (window closed, quit).
    bool Frame();
    // Runs frames until `seconds` of game time (unscaled) have passed; false when the run ended.
    bool Advance(double seconds);
    // Writes what the player sees to a PNG file; false with `why` when it cannot.
    virtual bool Screenshot(const std::string& path, std::string& why) = 0;

    // Runs after every frame (the autoplay bot's turn, the progress line).
    std::function<void()> afterFrame;

protected:
    virtual bool RunFrame() = 0;
    World& world_;
};
