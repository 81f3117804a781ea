// What runs the game's frames: headless at a fixed step as fast as the machine allows, or a window
// in real time. The console, the autoplay bot and the run itself only ever ask for frames and for
// game time to pass, so a script behaves the same way in both.
#pragma once
#include <functional>
#include <string>

#include "runner/FrameStats.h"

class GameWindow;
class World;

class FrameDriver {
public:
    explicit FrameDriver(World& world) : world_(world) {}
    virtual ~FrameDriver() = default;

    World& world() const { return world_; }
    // One frame, then the after-frame work. False once the run should end (window closed, quit,
    // or a stop signal: then no frame is run).
    bool Frame();
    // Runs frames until `seconds` of game time (unscaled) have passed; false when the run ended.
    bool Advance(double seconds);
    // Whether `seconds` of game time can pass at this driver's step: false with `why` for a time
    // that is not a finite number of seconds (0 or more) or needs more than kMaxFrames frames.
    bool CanAdvance(double seconds, std::string& why) const { return CanAdvance(seconds, FrameStep(), why); }
    static bool CanAdvance(double seconds, double step, std::string& why);
    // The game time one frame advances (the nominal frame of a window).
    virtual double FrameStep() const { return 1.0 / 60.0; }

    // The most frames one stretch of a run may take: a week of game time at 1/60 s is 36,288,000
    // frames, so soaks, runs to the gold cap and hour-long benchmarks all fit; a wait of 1e9 s or a
    // step of 1e-30 s, which would never finish, is refused.
    static constexpr double kMaxFrames = 100'000'000;
    // Writes what the player sees to a PNG file; false with `why` when it cannot.
    virtual bool Screenshot(const std::string& path, std::string& why) = 0;

    // Runs after every frame (the autoplay bot's turn, the progress line).
    std::function<void()> afterFrame;
    // Runs just before the world steps, once the frame's input is queued: a recorder reads the
    // queued events and the time step, a replay sets both.
    std::function<void(float& dt)> beforeStep;
    // Runs after the frame was drawn, before it is shown (a debug overlay draws here).
    std::function<void()> afterDraw;
    // Runs once each time a window run goes to the background, after the save was made durable
    // there (a browser page writes its copy of the save through to the browser's storage).
    std::function<void()> onBackground;
    // Sees each console command before it runs (a recorder keeps those that act on the game directly).
    std::function<void(const std::string& command)> onCommand;

    // The window frames are drawn in, or null (headless).
    virtual GameWindow* window() { return nullptr; }
    const FrameStats& stats() const { return stats_; }
    // Whether each frame is timed into stats(). A run that never reads them (no --stats, no
    // inspector) turns this off and saves two clock reads a frame, a few per cent of a fast
    // headless frame.
    bool timeFrames = true;
    // What a timed frame's time measures, as --stats names it.
    virtual const char* TimedFrame() const { return "frame compute time (the frame's step alone: nothing drawn, no waiting)"; }

protected:
    virtual bool RunFrame() = 0;
    // Draw calls of the frame just run (0 when it was not drawn).
    virtual int LastDrawCalls() const { return 0; }
    // The time step the world is to take: the driver's, or the replay's.
    float StepTime(float dt) {
        if (beforeStep) beforeStep(dt);
        return dt;
    }
    World& world_;
    FrameStats stats_;
};
