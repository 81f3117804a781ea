// Internal to the tween engine: the value writes of the kinds that nearly every per-frame update
// meets (a float in place, a local position, a scale, or one axis of either), inlined into the
// update loops. Every other kind, and a snapping one, goes through WriteTweenValue; both write
// exactly the same values.
#pragma once
#include "platform/object/Time.h"
#include "platform/object/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSlot.h"

// One axis replaced, built in registers (writing one lane through an index and reading the
// whole vector back stalls on the store).
inline Vector3 WithAxis(Vector3 v, int axis, float x) {
    return {axis == 0 ? x : v.x, axis == 1 ? x : v.y, axis == 2 ? x : v.z};
}

// Writes the value at linear progress t in [0, 1] (TweenHot::Progress, or the position times the
// rate within a first play); false, writing nothing, for kinds left to WriteTweenValue.
[[gnu::always_inline]] inline bool WriteCommonValue(TweenHot& h, float t) {
    auto three = [&h](float e) {
        const TweenRest& r = RestOf(h);
        auto mix = [e](float a, float b) { return e == 1.f ? b : a + (b - a) * e; };
        return Vector3{mix(h.from0, h.to0), mix(r.from[0], r.to[0]), mix(r.from[1], r.to[1])};
    };
    if (h.plug == TweenPlug::FloatField) {  // the leanest and most numerous: tested first
        *static_cast<float*>(h.target) = h.Mix(EaseWithin(h.ease, t));
        return true;
    }
    switch (h.plug) {
        case TweenPlug::ScaleAxis: {
            auto* tr = static_cast<Transform*>(h.target);
            tr->SetLocalScale(WithAxis(tr->localScale(), h.axis, h.Mix(EaseWithin(h.ease, t))));
            return true;
        }
        case TweenPlug::Scale: static_cast<Transform*>(h.target)->SetLocalScale(three(EaseWithin(h.ease, t))); return true;
        case TweenPlug::LocalPositionAxis: {
            if (h.flags & TweenFlag::Snapping) return false;
            auto* tr = static_cast<Transform*>(h.target);
            tr->SetLocalPosition(WithAxis(tr->localPosition(), h.axis, h.Mix(EaseWithin(h.ease, t))));
            return true;
        }
        case TweenPlug::LocalPosition:
            if (h.flags & TweenFlag::Snapping) return false;
            static_cast<Transform*>(h.target)->SetLocalPosition(three(EaseWithin(h.ease, t)));
            return true;
        default: return false;
    }
}

// Moves on, forward to timeline position t, the items of an armed sequence (TweenFlag::ItemsArmed)
// that are plain leaves inside their first play written without game code (no setter, no update
// callback), from item `first` (at least the first not finished for good) on. Returns the index of
// the first item it left to the full walk (the item count when none is left). With kFieldsOnly it
// also stops at the first item that is not a float written in place with one of the inlined curves: that loop calls nothing, so
// the walk's state stays in registers, and the caller goes on with the general one from there.
template <bool kFieldsOnly>
[[gnu::always_inline]] inline uint32_t MovePlainItems(TweenHot& seq, double t, uint32_t first) {
    // What StepItem does for an item it moves, when its value is one of the common writes: no
    // game code runs, so nothing the full walk guards against (a callback ending or moving the
    // sequence) can happen here. Items the timeline has not reached end the walk, as there.
    using namespace TweenFlag;
    constexpr uint32_t kUpdate = 1u << static_cast<int>(TweenOps::Callback::Update);
    const auto* lanes = static_cast<const ItemLane*>(seq.target);
    const uint32_t count = seq.itemCount;
    // Lanes stream in order. The items' entries may be scattered (slots reused in play), but
    // fetching them ahead here costs more than it saves: the update fetches the lanes ahead, a
    // sequence's items are few, and their entries are independent loads the processor overlaps.
    uint32_t i = first;
    if (i >= count) return count;
    // Sorted by start: once the timeline has reached the last item's, it has reached every one's.
    const bool allReached = Time::Reached(t, lanes[count - 1].start);
    for (; i < count; ++i) {
        const ItemLane& lane = lanes[i];
        if (!allReached && !Time::Reached(t, lane.start)) return count;
        TweenHot& h = *lane.hot;
        // A value left to write from elsewhere (Dirty) is for StepItem, which clears it.
        if ((h.flags & (Seq | Started | Fresh | Dirty)) != Started || (static_cast<uint32_t>(h.loop) | (h.callbackMask & kUpdate)))
            break;
        if (kFieldsOnly && (h.plug != TweenPlug::FloatField || h.ease > Ease::OutQuad)) break; else if ((h.flags & (Seq | Started | Fresh | Dirty)) != Started ||
                   (static_cast<uint32_t>(h.loop) | (h.callbackMask & kUpdate))) {
            break;
        }
        const double x = t - lane.start;  // past h.pos >= 0 below, so the walk's clamp at 0 cannot bite
        if (!(x > h.pos)) break;
        // An item of zero duration is at its end here too (x > h.pos >= 0), as StepItem finds.
        const double target = h.pos + (x - h.pos);
        if (Time::Reached(target, h.duration)) break;
        const float progress = static_cast<float>(target * h.rate);
        if (kFieldsOnly) *static_cast<float*>(h.target) = h.Mix(EaseInlined(h.ease, progress));
        else if (!WriteCommonValue(h, progress)) break;
        h.pos = target;
    }
    return i;
}
