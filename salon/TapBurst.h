// What a tap that speeds the guests up looks like where the hair grows: every growing strand of
// every shown guest swells and settles in a fifth of a second. Only the strands' thickness moves:
// their growth, their count and the faces are the guests' own. Before play starts (the start
// screen) the shown guests idle instead: their heads sway gently, until the first tap to start.
#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class Transform;

class TapBurst : public Component {
    SALON_TYPE(TapBurst)
public:
    float duration = 0.22f;
    float swell = 0.5f;  // the strands' extra thickness at the peak
    float idleSway = 2.5f, idlePeriod = 3.2f;  // degrees and seconds of the heads' sway

    void Update() override;
    void OnDisable() override;

private:
    void Restore();
    struct Strand {
        Ref<Transform> transform;
        Vector3 base;
    };
    std::vector<Strand> strands_;
    float left_ = 0;
    void Idle(bool waiting);
    std::vector<Ref<Transform>> heads_;
    float idleTime_ = 0;
};
