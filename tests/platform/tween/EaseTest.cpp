// The easing curves at their ends, and the unclamped evaluation the per-frame paths use for a
// progress already in [0, 1]: it must give exactly what the clamped one gives, for every curve.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/tween/Ease.h"

TEST(Ease, WithinAPlayEveryCurveGivesTheClampedValueBitForBitAndExactlyZeroAndOneAtTheEnds) {
    const float ts[] = {0.f, 1e-30f, 1e-7f, 0.125f, 0.5f, 0.7f, std::nextafter(1.f, 0.f), 1.f};
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        EXPECT_EQ(EaseValue(ease, 0.f), 0.f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 1.f), 1.f) << EaseName(ease);
        for (float t : ts) {
            const float clamped = EaseValue(ease, t), within = EaseWithin(ease, t);
            EXPECT_EQ(std::memcmp(&clamped, &within, sizeof(float)), 0)
                << EaseName(ease) << " at " << t << ": " << clamped << " clamped, " << within << " within";
        }
    }
}
