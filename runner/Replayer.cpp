#include "runner/Replayer.h"

#include "platform/object/World.h"
#include "runner/FrameDriver.h"

void Replayer::Attach(FrameDriver& driver, std::function<void(const std::string&)> runCommand) {
    runCommand_ = std::move(runCommand);
    screen_ = data_.screen;
    driver.world().input().screenSize = screen_;
    driver.beforeStep = [this, &driver](float& dt) { BeforeStep(driver, dt); };
}

void Replayer::BeforeStep(FrameDriver& driver, float& dt) {
    using K = ReplayData::InputEvent::Kind;
    InputState& in = driver.world().input();
    in.ClearQueued();
    if (Done()) {
        // past the recording (a window kept open): the game waits, untouched
        dt = 0;
        return;
    }
    while (nextCommand_ < data_.commands.size() && data_.commands[nextCommand_].frame == frame_)
        if (runCommand_) runCommand_(data_.commands[nextCommand_++].line);
        else ++nextCommand_;
    for (; nextInput_ < data_.inputs.size() && data_.inputs[nextInput_].frame == frame_; ++nextInput_) {
        const ReplayData::InputEvent& e = data_.inputs[nextInput_];
        switch (e.kind) {
            case K::Move: in.QueuePointerMove(e.pos); break;
            case K::Down: in.QueuePointerDown(e.pos); break;
            case K::Up: in.QueuePointerUp(e.pos); break;
            case K::KeyDown: in.QueueKeyDown(e.key); break;
            case K::KeyUp: in.QueueKeyUp(e.key); break;
            case K::Size: screen_ = e.pos; break;
        }
    }
    // a window sets the screen size from its own each frame; the recorded one holds
    in.screenSize = screen_;
    dt = data_.steps[static_cast<size_t>(frame_)];
    ++frame_;
}
