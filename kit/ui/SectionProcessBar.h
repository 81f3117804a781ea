// A progress bar in equal sections: with n markers the thresholds are 0, 1/(n-1), ..., 1. A marker
// lights when the fill reaches its threshold and reports that once; a fill landing exactly on a
// threshold gives the marker its special look. Falling below a marker unlights it silently.
#pragma once
#include <vector>

#include "kit/ui/PointTrigger.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

class SectionProcessBar : public Component {
    SALON_TYPE(SectionProcessBar)
public:
    static constexpr int MIN_POINT = 2;
    static constexpr int MAX_POINT = 20;
    static constexpr int MIN_TRIGGER_COUNT = 0;

    std::vector<Ref<PointTrigger>> points;  // at least two set in the editor; generation appends
    Ref<Transform> pointRoot;
    Ref<GameObject> pointPrefab;
    Ref<Image> fillImg;
    int pointCount = 2;
    float fillAmount = 0;  // the last fill applied without animation

    void Start() override { GenerateProcessBar(); }

    // Builds the thresholds and the missing markers once, then shows fillAmount.
    void GenerateProcessBar();
    // Changes the marker count (kept in [2, 20]) and the fill (kept in [0, 1]).
    void ReGenerateProcessBar(int pointLen, float filled);
    // Shows `value` at once, or animated over 0.5 s with the markers following step by step.
    void UpdateProcessBar(float value, bool isAnimtion = false);

    void Test_AddProcess();
    void Test_ReGenerated();

    const std::vector<float>& thresholds() const { return triggerValue; }
    const std::vector<int>& reportCounts() const { return triggerCount; }

private:
    void UpdateTrigger();
    void FillThresholds();
    void AnimationStep();
    float ImageFill() const;

    std::vector<float> triggerValue;
    std::vector<int> triggerCount;
    bool isGenerated = false;
    float animDuration = 0.5f;
    Tween currentTween;
    int animIndex = 0;  // the threshold the running animation reaches next
};
