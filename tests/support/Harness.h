// The headless harness of the tests: a fresh world with an in-memory preference store, the debug
// build on, the log captured, a fixed step and a scripted pointer and keyboard. The world is the
// current one of the test's thread while the harness lives.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/math/Math.h"
#include "platform/object/Input.h"
#include "platform/object/World.h"

class Harness {
public:
    Harness();
    ~Harness();

    World& world() { return *world_; }
    float step = 1.f / 60.f;

    void Frames(int n = 1) { world_->RunFrames(n, step); }
    void Seconds(double s) { world_->RunSeconds(s, step); }

    // The pointer is pressed (or released) in the next frame at `screenPos` (pixels, bottom-left).
    void Press(Vector2 screenPos) { world_->input().QueuePointerDown(screenPos); }
    void Release(Vector2 screenPos) { world_->input().QueuePointerUp(screenPos); }
    // Press in one frame, release in the next (two frames run).
    void Click(Vector2 screenPos);
    void Key(KeyCode key);

    bool Logged(std::string_view fragment) const { return Log::CapturedContains(fragment); }
    bool Logged(LogLevel level, std::string_view fragment) const { return Log::CapturedContains(level, fragment); }

    // A unique empty folder, removed with the harness.
    std::string TempFolder();

private:
    std::unique_ptr<World> world_;
    std::unique_ptr<WorldScope> scope_;  // the test body runs in this world
    std::string temp_;
};
