// A progress bar whose thresholds are fractions set in the editor: its markers stand along the bar
// at those fractions, and its mode says whether a marker reports when the fill rises past it
// (Front), falls or stays (Back), or always (Both). Falling below a marker always reports it.
#pragma once
#include <vector>

#include "kit/ui/PointTrigger.h"
#include "kit/ui/TriggerMode.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

class TriggerProcessBar : public Component {
    SALON_TYPE(TriggerProcessBar)
public:
    static constexpr int MIN_POINT = 0;
    static constexpr int MAX_POINT = 20;
    static constexpr int MIN_TRIGGER_COUNT = 0;

    std::vector<Ref<PointTrigger>> points;
    std::vector<float> pointsDivide;  // threshold i as a fraction of the bar, and marker i's place
    Ref<Transform> pointRoot;
    Ref<GameObject> pointPrefab;
    Ref<Image> fillImg;
    float fillAmount = 0;
    TriggerMode mode = TriggerMode::Front;

    void Start() override { GenerateProcessBar(); }

    // Takes the marker count from `points`, places the markers along the bar, shows fillAmount.
    void GenerateProcessBar();
    // Changes the marker count (kept in [0, 20]) and the fill (kept in [0, 1]); every threshold
    // may report again afterwards.
    void ReGenerateProcessBar(int pointLen, float filled);
    // Shows `value` at once, or animated over 0.5 s with the markers changing at the end.
    void UpdateProcessBar(float value, bool isAnimtion = false);

    void Test_AddProcess();
    void Test_ReGenerated();
    void Test_ResetProcess();

    int pointCountInUse() const { return pointCount; }
    const std::vector<int>& reportCounts() const { return triggerCount; }

private:
    void UpdateTrigger();

    int pointCount = 2;
    std::vector<int> triggerCount;
    float animDuration = 0.5f;
    Tween currentTween;
    bool isGenerated = false;
};
