/*
 * Drives a fill image and a row of markers at evenly spaced thresholds. FillThresholds prepares
 * two parallel arrays, the threshold values and the report counts, which must exist before
 * UpdateProcessBar walks them. An immediate update sets every marker from the fill, while an
 * animated one lets AnimationStep light markers as the image fills and ends with an immediate
 * update.
 */
#include "kit/ui/SectionProcessBar.h"

#include <algorithm>

#include "kit/ui/ProcessBarMarkers.h"
#include "platform/object/Reflect.h"
#include "platform/tween/Ease.h"

SALON_REGISTER(SectionProcessBar, Component) {
    t.Field("points", &SectionProcessBar::points);
    t.Field("pointRoot", &SectionProcessBar::pointRoot);
    t.Field("pointPrefab", &SectionProcessBar::pointPrefab);
    t.Field("fillImg", &SectionProcessBar::fillImg);
    t.Field("pointCount", &SectionProcessBar::pointCount);
    t.Field("fillAmount", &SectionProcessBar::fillAmount);
    t.Method("GenerateProcessBar", &SectionProcessBar::GenerateProcessBar);
    t.Method("Test_AddProcess", &SectionProcessBar::Test_AddProcess);
    t.Method("Test_ReGenerated", &SectionProcessBar::Test_ReGenerated);
}

using ProcessBarMarkers::At;

void SectionProcessBar::FillThresholds() {
    // Threshold i is (1 / (n - 1)) * i with the division in single precision first, the last one 1.
    const int n = std::max(pointCount, 1);
    triggerValue.assign(static_cast<size_t>(n), 0.f);
    triggerCount.assign(static_cast<size_t>(n), MIN_TRIGGER_COUNT);
    // With 5 markers, step is 0.25 and the loop writes 0.25, 0.5 and 0.75 to slots 1 to 3, while
    // slot 0 stays 0. With n = 1 this divides by zero, but the loop does not run, so step is not
    // used.
    const float step = 1.f / static_cast<float>(n - 1);
    for (int i = 0; i + 2 < n; ++i) triggerValue[static_cast<size_t>(i + 1)] = step * static_cast<float>(i + 1);
    // Set outright rather than computed, so that a fill of exactly 1 meets the equality test in
    // UpdateProcessBar.
    triggerValue[static_cast<size_t>(n - 1)] = 1.f;
}

void SectionProcessBar::GenerateProcessBar() {
    if (isGenerated) return;
    FillThresholds();
    // Two markers are expected in points already, so a pointCount of 5 adds 3 more, with i running
    // from 0 to 2.
    for (int i = 0; i + 3 <= pointCount; ++i)
        ProcessBarMarkers::Add(points, pointPrefab.Get(), pointRoot.Get());
    isGenerated = true;
    UpdateProcessBar(fillAmount, false);
}

void SectionProcessBar::UpdateTrigger() { FillThresholds(); }

void SectionProcessBar::ReGenerateProcessBar(int pointLen, float filled) {
    pointLen = std::clamp(pointLen, MIN_POINT, MAX_POINT);
    filled = std::clamp(filled, 0.f, 1.f);
    if (!isGenerated) {
        pointCount = pointLen;
        fillAmount = filled;
        GenerateProcessBar();
        return;
    }
    // With an unchanged count the report counts stay as well, so markers that have reported do not
    // report again.
    if (pointLen != pointCount) {
        ProcessBarMarkers::Resize(points, pointLen, pointPrefab.Get(), pointRoot.Get());
        pointCount = pointLen;
        UpdateTrigger();
    }
    UpdateProcessBar(filled, false);
}

float SectionProcessBar::ImageFill() const {
    // During an animation only the image holds the moving fill; fillAmount keeps the value from
    // before it.
    const Image* img = fillImg.Get();
    return img ? img->fillAmount : fillAmount;
}

void SectionProcessBar::UpdateProcessBar(float value, bool isAnimtion) {
    if (!isAnimtion) {
        fillAmount = value;
        if (Image* img = fillImg.Get()) img->fillAmount = value;
        for (int i = 0; i < static_cast<int>(triggerValue.size()); ++i) {
            PointTrigger* marker = At(points, i);
            int& count = triggerCount[static_cast<size_t>(i)];
            const float threshold = triggerValue[static_cast<size_t>(i)];
            // An exact comparison: with 5 markers and fresh counts, a fill of 0.5 makes marker 2
            // special, lights 0 and 1 and unlights 3 and 4. When the count is used already, the
            // marker is not touched, which keeps the special look an animation step gave it.
            if (fillAmount == threshold) {
                if (count == 0) {
                    if (marker) marker->SetSpecialActive();
                    ++count;
                }
            } else if (fillAmount > threshold) {
                if (count == 0) {
                    if (marker) marker->UpdatePointStatu(true, true);
                    ++count;
                } else if (marker) {
                    marker->UpdatePointStatu(true, false);
                }
            } else if (marker) {
                marker->UpdatePointStatu(false, false);  // the count stays: a later rise is silent
            }
        }
        return;
    }
    // the threshold the animation reaches next: the last one the fill is above now
    const float current = ImageFill();
    // With 5 markers and a fill of 0.5 the loop ends at 1, the index of 0.25, because 0.5 is not
    // above itself. Thresholds counted earlier are then stepped over again without a report.
    animIndex = 0;
    for (int i = 0; i < static_cast<int>(triggerValue.size()) && current > triggerValue[static_cast<size_t>(i)]; ++i)
        animIndex = i;
    if (currentTween.IsActive()) currentTween.Kill(false);
    Image* img = fillImg.Get();
    if (!img) {
        UpdateProcessBar(value, false);
        return;
    }
    // The steps only light markers; the closing call stores fillAmount and unlights the markers
    // above the value.
    currentTween = Tween::To(
                       img, [img] { return img->fillAmount; }, [img](float v) { img->fillAmount = v; }, value,
                       animDuration)
                       .SetEase(Ease::Linear)
                       .SetOwner(this)
                       .OnUpdate([this] { AnimationStep(); })
                       .OnComplete([this, value] { UpdateProcessBar(value, false); });
}

void SectionProcessBar::AnimationStep() {
    // one threshold at most per step, so a fast animation lights its markers over several frames
    const int n = static_cast<int>(triggerValue.size());
    if (animIndex >= n) return;
    const float fill = ImageFill();
    // Once the fill is beyond a marker, its special look gives way to the plain lit one, without a
    // report.
    if (animIndex > 0 && fill > triggerValue[static_cast<size_t>(animIndex - 1)])
        if (PointTrigger* below = At(points, animIndex - 1)) below->UpdatePointStatu(true, false);
    if (fill >= triggerValue[static_cast<size_t>(animIndex)]) {
        int& count = triggerCount[static_cast<size_t>(animIndex)];
        if (count == 0) {
            if (PointTrigger* marker = At(points, animIndex)) marker->SetSpecialActive();
            ++count;
        }
        ++animIndex;
    }
}

// fillAmount is not updated while an animation runs, so a second call during one aims at the same
// value.
void SectionProcessBar::Test_AddProcess() { UpdateProcessBar(ProcessBarMarkers::RoundedFill(fillAmount + 0.25f), true); }

void SectionProcessBar::Test_ReGenerated() { ReGenerateProcessBar(10, 0.25f); }
