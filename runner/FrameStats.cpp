/*
 * Gathers frame costs in fixed arrays and turns them into figures on demand. Add puts each time
 * into a histogram with logarithmic bins, updates the totals and overwrites the oldest slot of a
 * ring; PercentileMs walks the histogram, and Report prints both kinds of result with a count of
 * the world's live objects.
 */
#include "runner/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"

void FrameStats::Add(double seconds, int drawCalls) {
    // Catches NaN as well as negative times, since NaN fails every comparison; it could not be
    // cast to a bin below.
    if (!(seconds >= 0)) seconds = 0;
    // The bin is the number of 1% steps above 1 µs: 16.7 ms gives ln(16700) / ln(1.01) ≈ 977.2, so
    // bin 977.
    double at = seconds > kFirstBin ? std::log(seconds / kFirstBin) / std::log(kBinGrowth) : 0;
    // Clamped while still a double, so a huge time lands in the last bin instead of overflowing
    // the cast.
    int bin = static_cast<int>(std::min(at, static_cast<double>(kBins)));
    ++bins_[static_cast<size_t>(bin)];
    ++frames_;
    totalSeconds_ += seconds;
    maxSeconds_ = std::max(maxSeconds_, seconds);
    totalDrawCalls_ += drawCalls;
    lastDrawCalls_ = drawCalls;
    maxDrawCalls_ = std::max(maxDrawCalls_, drawCalls);
    recentMs_[static_cast<size_t>(recentNext_)] = static_cast<float>(seconds * 1000.0);
    recentDraws_[static_cast<size_t>(recentNext_)] = static_cast<float>(drawCalls);
    recentNext_ = (recentNext_ + 1) % kRecent;
}

double FrameStats::PercentileMs(double fraction) const {
    if (frames_ == 0) return 0;
    // nearest rank: the smallest bin holding at least ceil(fraction * frames) frames
    int64_t rank = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(frames_))));
    // Bins run from fast to slow, so the running count finds the ranked frame: with 5 frames and
    // 0.5, ceil(2.5) = 3, the third fastest.
    int64_t seen = 0;
    for (int b = 0; b <= kBins; ++b) {
        seen += bins_[static_cast<size_t>(b)];
        // Answers with the bin's upper edge, about 16.84 ms for bin 977, capped at the slowest
        // frame so that no percentile exceeds the maximum.
        if (seen >= rank) return std::min(kFirstBin * std::pow(kBinGrowth, b + 1), maxSeconds_) * 1000.0;
    }
    return MaxMs();
}

std::string FrameStats::Report(World& world, const std::string& measured) const {
    int objects = 0, components = 0;
    world.ForEachObject([&](GameObject* go) {
        ++objects;
        components += static_cast<int>(go->components().size());
    });
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "stats: %lld frames, %s, ms: p50 %.4f  p90 %.4f  p99 %.4f  max %.4f  mean %.4f\n"
                  "stats: draw calls per frame: last %d  mean %.1f  max %d\n"
                  "stats: live objects: %d scene objects, %d components\n",
                  static_cast<long long>(frames_), measured.c_str(), PercentileMs(0.5), PercentileMs(0.9), PercentileMs(0.99), MaxMs(),
                  MeanMs(), lastDrawCalls_, MeanDrawCalls(), maxDrawCalls_, objects, components);
    return buf;
}
