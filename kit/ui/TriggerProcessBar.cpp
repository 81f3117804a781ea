/*
 * Drives a fill image and markers placed at fractions listed in pointsDivide, where index i links
 * a fraction, its marker and its report count. GenerateProcessBar takes over the existing markers
 * and positions them, and later changes go through ReGenerateProcessBar or UpdateProcessBar. The
 * markers change only in the immediate branch of UpdateProcessBar, which an animation calls when
 * it completes.
 */
#include "kit/ui/TriggerProcessBar.h"

#include <algorithm>

#include "kit/services/MyLogger.h"
#include "kit/ui/ProcessBarMarkers.h"
#include "platform/base/FloatText.h"
#include "platform/object/Reflect.h"
#include "platform/tween/Ease.h"
#include "platform/ui/RectTransform.h"

SALON_REGISTER(TriggerProcessBar, Component) {
    t.Field("points", &TriggerProcessBar::points);
    t.Field("pointsDivide", &TriggerProcessBar::pointsDivide);
    t.Field("pointRoot", &TriggerProcessBar::pointRoot);
    t.Field("pointPrefab", &TriggerProcessBar::pointPrefab);
    t.Field("fillImg", &TriggerProcessBar::fillImg);
    t.Field("fillAmount", &TriggerProcessBar::fillAmount);
    t.Field("mode", &TriggerProcessBar::mode);
    t.Method("GenerateProcessBar", &TriggerProcessBar::GenerateProcessBar);
    t.Method("Test_AddProcess", &TriggerProcessBar::Test_AddProcess);
    t.Method("Test_ReGenerated", &TriggerProcessBar::Test_ReGenerated);
    t.Method("Test_ResetProcess", &TriggerProcessBar::Test_ResetProcess);
}

using ProcessBarMarkers::At;

void TriggerProcessBar::UpdateTrigger() { triggerCount.assign(static_cast<size_t>(std::max(pointCount, 0)), MIN_TRIGGER_COUNT); }

void TriggerProcessBar::GenerateProcessBar() {
    if (isGenerated) return;
    pointCount = static_cast<int>(points.size());
    UpdateTrigger();
    float width = 0;
    if (Image* img = fillImg.Get())
        if (RectTransform* rt = img->rectTransform()) width = rt->sizeDelta.x;
    MyLogger::Log("Fill Image Width==>" + FloatText(width));
    for (size_t i = 0; i < pointsDivide.size(); ++i) {
        // On a bar 400 wide, a fraction of 0.25 puts its marker at x = 100 and keeps its y.
        // Without an image the width is 0, so the markers go to x = 0.
        const float x = width * pointsDivide[i];
        if (PointTrigger* marker = At(points, static_cast<int>(i)))
            if (auto* rt = dynamic_cast<RectTransform*>(marker->transform())) {
                Vector2 p = rt->anchoredPosition();
                rt->SetAnchoredPosition({x, p.y});
            }
        MyLogger::Log("Rect " + std::to_string(i) + "==>" + FloatText(x));
    }
    isGenerated = true;
    // The fill is compared with itself here, so in Front mode the markers lit at the start are
    // silent and still use up their count; in Back mode they may report.
    UpdateProcessBar(fillAmount, false);
}

void TriggerProcessBar::ReGenerateProcessBar(int pointLen, float filled) {
    pointLen = std::clamp(pointLen, MIN_POINT, MAX_POINT);
    filled = std::clamp(filled, 0.f, 1.f);
    if (!isGenerated) {
        fillAmount = filled;
        GenerateProcessBar();
        return;
    }
    if (pointLen != pointCount) {
        ProcessBarMarkers::Resize(points, pointLen, pointPrefab.Get(), pointRoot.Get());
        pointCount = pointLen;
    }
    // Runs even when the marker count is unchanged, so that Test_ResetProcess also clears the
    // report counts.
    UpdateTrigger();
    UpdateProcessBar(filled, false);
}

void TriggerProcessBar::UpdateProcessBar(float value, bool isAnimtion) {
    if (isAnimtion) {
        if (currentTween.IsActive()) currentTween.Kill(false);
        Image* img = fillImg.Get();
        // With no image to animate, the value is applied at once.
        if (!img) {
            UpdateProcessBar(value, false);
            return;
        }
        // the markers wait for the end, so the direction compares the fill before the animation
        currentTween = Tween::To(
                           img, [img] { return img->fillAmount; }, [img](float v) { img->fillAmount = v; }, value,
                           animDuration)
                           .SetEase(Ease::Linear)
                           .SetOwner(this)
                           .OnComplete([this, value] { UpdateProcessBar(value, false); });
        return;
    }
    // Read before fillAmount is overwritten, as the direction depends on it. From 0.2 to 0.6,
    // Front reports and Back does not; an equal value counts as Back.
    const float previous = fillAmount;
    bool report = true;
    if (mode == TriggerMode::Front) report = previous < value;
    if (mode == TriggerMode::Back) report = !(previous < value);
    fillAmount = value;
    if (Image* img = fillImg.Get()) img->fillAmount = value;
    for (size_t i = 0; i < pointsDivide.size(); ++i) {
        PointTrigger* marker = At(points, static_cast<int>(i));
        if (fillAmount >= pointsDivide[i]) {
            // a threshold past the markers in use has no count of its own: it only lights silently
            int* count = i < triggerCount.size() ? &triggerCount[i] : nullptr;
            if (count && *count == 0) {
                if (marker) marker->UpdatePointStatu(true, report);
                // Counted even when report is false or the marker is missing: the first update
                // that finds the fill at or above a threshold uses up its report until
                // UpdateTrigger runs again.
                ++*count;
            } else if (marker) {
                marker->UpdatePointStatu(true, false);
            }
        } else if (marker) {
            // Asks for a report whatever the mode; PointTrigger drops it when the marker was unlit
            // already or reports only changes to lit.
            marker->UpdatePointStatu(false, true);
        }
    }
}

// Steps without animation, so fillAmount is current at once and repeated calls add up until the
// fill reaches 1.
void TriggerProcessBar::Test_AddProcess() { UpdateProcessBar(ProcessBarMarkers::RoundedFill(fillAmount + 0.25f), false); }

void TriggerProcessBar::Test_ReGenerated() { ReGenerateProcessBar(10, 0.25f); }

void TriggerProcessBar::Test_ResetProcess() { ReGenerateProcessBar(pointCount, 0.f); }
