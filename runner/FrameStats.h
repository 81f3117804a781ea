// What the frames of a run cost: wall time per frame (a histogram for the percentiles of the whole
// run, and the last few seconds for a live graph) and the draw calls of each drawn frame. Adding a
// frame allocates nothing.
#pragma once
#include <array>
#include <cstdint>
#include <string>

class World;

class FrameStats {
public:
    // One frame: its wall time in seconds and the draw calls it made (0 when nothing was drawn).
    void Add(double seconds, int drawCalls);

    int64_t frames() const { return frames_; }
    // The frame time below which `fraction` (0..1) of the frames fall, in milliseconds, to within 1%
    // (the histogram's bins grow by 1% from 1 µs to 10 s). 0 before any frame.
    double PercentileMs(double fraction) const;
    double MaxMs() const { return maxSeconds_ * 1000.0; }
    double MeanMs() const { return frames_ ? totalSeconds_ * 1000.0 / static_cast<double>(frames_) : 0; }
    int lastDrawCalls() const { return lastDrawCalls_; }
    int maxDrawCalls() const { return maxDrawCalls_; }
    double MeanDrawCalls() const { return frames_ ? static_cast<double>(totalDrawCalls_) / static_cast<double>(frames_) : 0; }

    // The most recent frames, oldest first, for a graph: frame times in milliseconds, draw calls.
    static constexpr int kRecent = 300;
    const float* recentMs() const { return recentMs_.data(); }
    const float* recentDrawCalls() const { return recentDraws_.data(); }
    int recentOffset() const { return recentNext_; }  // where the oldest of the ring is

    // The lines `--stats` prints at the end of a run, with the objects still alive in `world`;
    // `measured` names what a frame's time is (the driver's TimedFrame()).
    std::string Report(World& world, const std::string& measured) const;

private:
    static constexpr double kFirstBin = 1e-6;  // seconds
    static constexpr double kBinGrowth = 1.01;
    static constexpr int kBins = 1620;  // 1 µs × 1.01^1620 ≈ 10 s
    std::array<uint32_t, kBins + 1> bins_{};
    int64_t frames_ = 0;
    double totalSeconds_ = 0, maxSeconds_ = 0;
    int64_t totalDrawCalls_ = 0;
    int lastDrawCalls_ = 0, maxDrawCalls_ = 0;
    std::array<float, kRecent> recentMs_{}, recentDraws_{};
    int recentNext_ = 0;
};
