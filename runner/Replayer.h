// Plays a recorded session back: each frame takes the recorded time step and exactly the input
// events recorded for it (a window's live input is dropped), and the recorded console commands run
// before the frame they ran before. With the same seed and save, the game ends where it ended.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "runner/ReplayFile.h"

class FrameDriver;

class Replayer {
public:
    explicit Replayer(ReplayData data) : data_(std::move(data)) {}
    const ReplayData& data() const { return data_; }

    // Takes over `driver`'s frames; `runCommand` runs a recorded console command.
    void Attach(FrameDriver& driver, std::function<void(const std::string&)> runCommand);
    // Every recorded frame was played.
    bool Done() const { return frame_ >= data_.frames; }
    int64_t frame() const { return frame_; }

private:
    void BeforeStep(FrameDriver& driver, float& dt);

    ReplayData data_;
    std::function<void(const std::string&)> runCommand_;
    int64_t frame_ = 0;
    Vector2 screen_;
    size_t nextInput_ = 0, nextCommand_ = 0, nextRun_ = 0;
};
