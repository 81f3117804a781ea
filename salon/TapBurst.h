// What a tap that speeds the guests up looks like where the hair grows: every growing strand of
// every shown guest swells and settles in a fifth of a second, and a short speed trail (the head's
// "Trail": streaks the content draws) rushes up past the hair and fades. Only the strands'
// thickness and the trail move: their growth, their count and the faces are the guests' own, and
// nothing draws from the random source. The step keeps the burst's and the trails' clocks; the
// thickness, the trails' rise and fade are set just before a picture is drawn (BeforeDraw), so a
// headless run never computes them. Before play starts (the start
// screen) the shown guests idle instead: their heads sway gently, until the first tap to start.
#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class Customer;
class LineRenderer;
class Transform;

class TapBurst : public Component {
    SALON_TYPE(TapBurst)
public:
    float duration = 0.22f;
    float swell = 0.5f;  // the strands' extra thickness at the peak
    float idleSway = 2.5f, idlePeriod = 3.2f;  // degrees and seconds of the heads' sway
    float trailDuration = 0.32f;  // seconds a speed trail shows
    float trailRise = 0.45f;      // how far it rushes up meanwhile (the head's units)

    void Awake() override;
    void Update() override;
    void BeforeDraw() override;
    void OnDisable() override;

private:
    void Restore();
    struct Strand {
        Ref<Transform> transform;
        Vector3 base;
    };
    std::vector<Strand> strands_;  // the first strandCount_ are the running burst's; kept between taps
    size_t strandCount_ = 0;
    bool swelled_ = false;  // a picture has swelled them since they were last put back
    float left_ = 0;
    struct Streak {
        Ref<LineRenderer> line;
        Color start, end;
    };
    // A guest's trail, found and read once (its streaks and their colours as the content gives
    // them) and kept for every later tap, so that a tap allocates nothing.
    struct Trail {
        Ref<Customer> guest;
        Ref<Transform> transform;
        Vector3 base;
        std::vector<Streak> streaks;
        bool shown = false;
        bool tapped = false;  // shown by the tap being started
    };
    Trail* TrailOf(Customer* guest);
    void StartTrails(const std::vector<Customer*>& growing);
    void StepTrails();
    void StopTrail(Trail& trail);
    void StopTrails();
    std::vector<Trail> trails_;
    size_t shownTrails_ = 0;
    std::vector<Customer*> growing_;  // the guests of a tap, kept between taps
    float trailLeft_ = 0;
    void Idle(bool waiting);
    std::vector<Ref<Transform>> heads_;
    float idleTime_ = 0;
};
