/*
 * Charges the process's CPU time to drawing stages and prints their averages. Each Mark takes the
 * time since the one before, so marks must follow the drawing order.
 */
#include "platform/render/FramePhases.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/render/Gl.h"

namespace {
constexpr int kFramesALine = 300;
constexpr const char* kNames[FramePhases::kCount] = {"between", "setup", "copy", "scene", "smooth", "scale", "ui"};

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
}  // namespace

FramePhases::FramePhases() {
    const char* v = std::getenv("SALON_FRAME_PHASES");
    on_ = v && *v && *v != '0';
}

void FramePhases::Mark(Phase phase, bool endsFrame) {
    if (!on_) return;
    glFinish();
    const double now = ProcessSeconds();
    // The first mark has no earlier time to subtract.
    if (last_ >= 0) sums_[phase] += now - last_;
    last_ = now;
    if (!endsFrame || ++frames_ < kFramesALine) return;
    std::fprintf(stderr, "FRAMEPHASES frames=%d", frames_);
    for (int i = 0; i < kCount; ++i) {
        // Summed seconds become milliseconds a frame: 0.6 s over 300 frames prints 2.000.
        std::fprintf(stderr, " %s=%.3f", kNames[i], sums_[i] * 1e3 / frames_);
        sums_[i] = 0;
    }
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    frames_ = 0;
}
