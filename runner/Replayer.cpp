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
    // only the commands a replay may hold run (the reader refused any other already)
    for (; nextCommand_ < data_.commands.size() && data_.commands[nextCommand_].frame == frame_; ++nextCommand_)
        if (runCommand_ && IsReplayCommand(data_.commands[nextCommand_].line)) runCommand_(data_.commands[nextCommand_].line);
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
    while (nextRun_ + 1 < data_.steps.size() && data_.steps[nextRun_ + 1].from <= frame_) ++nextRun_;
    dt = data_.steps[nextRun_].step;
    ++frame_;
}
