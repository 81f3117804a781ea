// A sequence: a timeline of items, each a tween (or a nested sequence) or a callback placed at a
// position in seconds. It plays like a tween (loops, time scale, delay, controls, callbacks; see
// TweenHandle.h) and drives its items: a tween item plays while the timeline passes its span, a
// callback fires each time play passes its position, in either direction.
//
//   Sequence s = Sequence::Create(this);
//   s.Append(TweenFade(mat, 1.f, 0.5f)).AppendInterval(3.f).Append(TweenFade(mat, 0.f, 0.5f));
//
// Placement: Append puts an item at the current end; Join at the start of the item placed last
// (a callback or an interval included); Insert at a position; Prepend at 0, pushing the rest later.
// A sequence's length is the end of its last item. An empty sequence completes in its first update.
// Items are placed before the sequence first plays (in the frame that made it); afterwards it is
// fixed and placement calls are refused with a warning. A tween put into a sequence stops playing
// on its own; its delay shifts it within its place, its loops (finite) repeat within it, its own
// time scale is ignored. Its target and owner count for the whole sequence: once one of them is
// destroyed, the sequence is killed silently.
// The sequence's own clock is linear unless SetEase gives it a curve, so positions are seconds.
#pragma once
#include <functional>

#include "platform/tween/Tween.h"

class Sequence : public TweenHandle<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(TweenId id) : TweenHandle(id) {}

    // A new empty sequence in the current world, linked to `owner` when given (see SetOwner).
    static Sequence Create(Object* owner = nullptr);

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float position, const Tween& tween);
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float position, std::function<void()> fn);

    // The same sequence as a plain tween handle (to nest it, or to keep it with other tweens).
    operator Tween() const { return Tween(id_); }
};
