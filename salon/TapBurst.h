// What a tap that speeds the guests up looks like where the hair grows: every growing strand of
// every shown guest swells and settles in a fifth of a second. Only the strands' thickness moves:
// their growth, their count and the faces are the guests' own.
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
};
