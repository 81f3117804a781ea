// How a sequence moves along its timeline: its items are a list of timed spans and callbacks, and
// moving from one timeline position to another moves every span the way crossed and fires the
// callbacks passed, in time order (in reverse when moving back).
//
// Rules:
//   - A tween item starts (reads its start values, fires its start callback) the first time the
//     timeline reaches its start going forward, so items placed one after another continue from
//     each other. Until then it writes nothing.
//   - An item is moved only when its own position changes, so a finished item does not overwrite
//     the item after it on the same property; forward moves go in placement order, backward moves
//     in reverse, so that the earliest item's start value wins when going back to the start.
//   - A callback at position P fires when the timeline arrives at P or passes it: forward when it
//     was before P and is now at or past it; backwards when it was past P and is now at or before
//     it (within 1e-9 s). A fresh play (its first, and each restart loop) starts before 0, so
//     callbacks at 0 fire too. While one fires, every item stands where the timeline is at P.
//   - Jumps move the items but fire no callbacks.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/object/Time.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenSlot.h"
#include "platform/tween/TweenWrites.h"

using namespace TweenFlag;
using Callback = TweenOps::Callback;

namespace {
constexpr uint8_t kUpdateBit = 1u << static_cast<int>(Callback::Update);
}

double TweenEngine::SequenceTime(const TweenHot& s, double p) const {
    double t = s.loopType == LoopType::Yoyo && (s.loop & 1) ? s.duration - p : p;
    if (s.ease == Ease::Linear || s.duration <= 0) return t;
    return s.duration * EaseValue(s.ease, static_cast<float>(t * s.rate));
}

void TweenEngine::SortItems(TweenSlot& seq) {
    // Insertion sorts: stable, no allocation, and the lists are short.
    auto& items = seq.items;
    for (size_t i = 1; i < items.size(); ++i)
        for (size_t j = i; j > 0 && items[j - 1].start > items[j].start; --j) std::swap(items[j - 1], items[j]);
    auto& calls = seq.calls;
    for (size_t i = 1; i < calls.size(); ++i)
        for (size_t j = i; j > 0 && calls[j - 1].at > calls[j].at; --j) std::swap(calls[j - 1], calls[j]);
    // Fixed from here on: the per-frame walk reads the items through the sequence's lanes.
    for (SequenceItem& item : items) item.start += item.child->delay;
    const auto count = static_cast<uint32_t>(items.size());
    ItemLane* lanes = nullptr;
    if (count > 0 && count <= kPooledItems) {
        lanes = seq.pooledLanes = TakeLaneBlock(count, seq.pooledClass);
    } else {
        seq.longLanes.resize(count);
        lanes = seq.longLanes.data();
    }
    for (uint32_t i = 0; i < count; ++i) lanes[i] = {items[i].start, items[i].hot};
    seq.target = lanes;
    seq.hot->itemCount = count;
    seq.hot->itemsDone = 0;
    if (StartsInOrder(seq)) seq.flags |= ItemsArmed;
}

bool TweenEngine::StartsInOrder(const TweenSlot& seq) {
    // Sorted by where they were placed; an item's own delay may put its start after a later one's.
    const auto& items = seq.items;
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i - 1].start > items[i].start) return false;
    return true;
}

void TweenEngine::ArmItems(TweenSlot& seq) {
    if (!seq.IsSequence() || !seq.Has(Started)) return;
    TweenHot& h = *seq.hot;
    for (const SequenceItem& item : seq.items)
        if (item.hot->Has(Seq) && item.hot->Has(Started)) return;
    if (!StartsInOrder(seq)) return;
    h.itemsDone = 0;
    h.flags |= ItemsArmed;
}

ItemLane* TweenEngine::TakeLaneBlock(uint32_t count, uint8_t& sizeClass) {
    uint8_t c = 0;
    while ((1u << c) < count) ++c;
    sizeClass = c;
    auto& free = freeLanes_[c];
    if (!free.empty()) {
        ItemLane* block = free.back();
        free.pop_back();
        return block;
    }
    const uint32_t size = 1u << c;
    if (laneCursor_ + size > kItemChunk) {
        laneChunks_.push_back(std::make_unique<ItemLane[]>(kItemChunk));
        laneCursor_ = 0;
    }
    ItemLane* block = laneChunks_.back().get() + laneCursor_;
    laneCursor_ += size;
    return block;
}

void TweenEngine::GiveLaneBlock(ItemLane* block, uint8_t sizeClass) {
    auto& free = freeLanes_[sizeClass];
    if (free.capacity() == free.size()) free.reserve(free.size() + 64);
    free.push_back(block);
}

bool TweenEngine::StartChild(TweenSlot& c, Mode mode) {
    if (mode == Mode::Play) {
        if (c.Has(PlayPending)) {
            c.flags &= ~PlayPending;
            if (!Fire(c, Callback::Play)) return false;
        }
        if (!Fire(c, Callback::Start)) return false;
    }
    c.flags &= ~PlayPending;
    Startup(c);
    return true;
}

bool TweenEngine::GotoChild(TweenSlot& c, double x, Mode mode) {
    double cur = c.FullPos();
    bool forward = x > cur || (x == cur && c.Has(Fresh));
    if (!forward && x == cur) return true;
    WalkResult r;
    if (!Walk(c, forward ? x - cur : cur - x, forward, mode, r)) return false;
    if (c.Has(Dirty)) Write(c);
    if (mode == Mode::Play) return Report(c, r, forward, false);
    // Sent back to its start by a jump (a restart loop of its parent): its next play is a fresh one.
    if (x == 0 && c.IsSequence()) {
        c.flags |= Fresh;
        ArmItems(c);
    }
    return true;
}

bool TweenEngine::MoveItem(TweenHot& seq, SequenceItem& item, double t, bool forward, Mode mode) {
    TweenHot& h = *item.hot;
    if (!h.Has(Started) && (!forward || !Time::Reached(t, item.start))) return true;  // not reached yet
    uint32_t gen = seq.generation;
    TweenSlot& c = *item.child;
    if (!c.Has(Started)) {
        if (!StartChild(c, mode)) return false;
    }
    double x = std::clamp(t - item.start, 0.0, c.Span());
    // An item that has not moved writes nothing, except at a fresh start: a nested sequence
    // still fires its callbacks at 0 and a zero-length tween reaches its end value at once.
    if (x == c.FullPos() && !c.Has(Fresh)) return true;
    return GotoChild(c, x, mode) && seq.generation == gen;
}

// Moving on within the first play of a started leaf: only its value and its update callback, the
// same as the walk in MoveItem does there, without reading its slot. (Its plays span at least one
// duration, so the walk's upper clamp cannot bite short of the end of this play.) Sets `moved`
// when it did that; false when the update callback ended the sequence.
[[gnu::always_inline]] inline bool TweenEngine::StepItem(TweenHot& seq, SequenceItem& item, double t, bool& moved) {
    TweenHot& h = *item.hot;
    moved = false;
    if ((h.flags & (Seq | Started | Fresh)) != Started || h.loop != 0) return true;
    double x = std::max(t - item.start, 0.0);
    if (!(x > h.pos && h.duration > 0)) return true;
    double target = h.pos + (x - h.pos);
    if (Time::Reached(target, h.duration)) return true;
    moved = true;
    h.pos = target;
    h.flags &= ~Dirty;
    if (!(h.callbackMask & kUpdateBit) && WriteCommonValue(h, static_cast<float>(target * h.rate))) return true;
    uint32_t gen = seq.generation;
    return Step(h, *item.child) && seq.generation == gen;
}

bool TweenEngine::MoveArmedItems(TweenSlot& slot, double t, uint32_t from) {
    // The items finished for good are skipped, and the walk stops at the first item the timeline
    // has not reached: those after it (sorted by start) have not started, or stand at 0 where the
    // move would leave them.
    TweenHot& seq = *slot.hot;
    auto& items = slot.items;
    const uint32_t count = seq.itemCount;
    for (uint32_t i = std::max(from, seq.itemsDone); i < count; ++i) {
        SequenceItem& item = items[i];
        if (!Time::Reached(t, item.start)) break;
        bool moved;
        if (!StepItem(seq, item, t, moved)) return false;
        if (moved) continue;
        if (!MoveItem(seq, item, t, true, Mode::Play)) return false;
        // Finished for good: at the end of its last play, where every later forward move clamps
        // it and finds it unmoved.
        const TweenHot& h = *item.hot;
        if (i == seq.itemsDone && (h.flags & (Done | Fresh)) == Done && seq.Has(ItemsArmed)) {
            const double span = item.child->Span();
            if (t - item.start >= span && item.child->FullPos() == span) ++seq.itemsDone;
        }
    }
    return true;
}

bool TweenEngine::MoveItems(TweenSlot& slot, double t, bool forward, Mode mode) {
    TweenHot& seq = *slot.hot;
    if (forward && mode == Mode::Play && seq.Has(ItemsArmed)) return MoveArmedItems(slot, t, 0);
    // Any other move than forward play may bring finished items back: the window is off until
    // the sequence is back at the start of a play.
    seq.flags &= ~ItemsArmed;
    auto& items = slot.items;
    const size_t count = seq.itemCount;
    if (!forward) {
        for (size_t i = count; i-- > 0;)
            if (!MoveItem(seq, items[i], t, forward, mode)) return false;
        return true;
    }
    for (size_t i = 0; i < count; ++i) {
        bool moved = false;
        if (mode == Mode::Play && !StepItem(seq, items[i], t, moved)) return false;
        if (!moved && !MoveItem(seq, items[i], t, forward, mode)) return false;
    }
    return true;
}

bool TweenEngine::MoveTimeline(TweenSlot& seq, double a, double b, bool fresh, Mode mode) {
    if (a == b && !fresh) return true;
    bool forward = b > a || fresh;
    uint32_t gen = seq.generation;
    if (mode == Mode::Play && !seq.calls.empty()) {
        auto& calls = seq.calls;
        if (forward) {
            for (size_t i = 0; i < calls.size(); ++i) {
                double at = calls[i].at;
                if (!Time::Reached(b, at)) break;
                if (!fresh && Time::Reached(a, at)) continue;
                if (!MoveItems(seq, at, true, mode)) return false;
                Invoke(calls[i].fn);
                if (seq.generation != gen) return false;
            }
        } else {
            for (size_t i = calls.size(); i-- > 0;) {
                double at = calls[i].at;
                if (a <= at + TimeEpsilon) continue;
                if (b > at + TimeEpsilon) break;
                if (!MoveItems(seq, at, false, mode)) return false;
                Invoke(calls[i].fn);
                if (seq.generation != gen) return false;
            }
        }
    }
    return MoveItems(seq, b, forward, mode);
}

double TweenEngine::NextCall(const TweenSlot& seq, double t) const {
    for (const SequenceCallback& c : seq.calls)
        if (!Time::Reached(t, c.at)) return c.at;  // sorted by position: every one before is reached
    return std::numeric_limits<double>::infinity();
}

uint32_t TweenEngine::MovePlainItemsFrom(TweenHot& seq, double t, uint32_t first) {
    return MovePlainItems<false>(seq, t, first);
}

bool TweenEngine::AdvanceSequence(TweenHot& h, uint32_t index, double to) {
    // What AdvanceRoot does for a started sequence that stays inside its play and passes none of
    // the callbacks on its timeline: move the items, then the update callback.
    if (!(to < h.duration - TimeEpsilon)) return false;
    // A linear clock (nearly every sequence) in a forward play: its timeline is its position.
    bool plain = h.ease == Ease::Linear && !(h.loopType == LoopType::Yoyo && (h.loop & 1));
    double a = plain ? h.pos : SequenceTime(h, h.pos);
    double b = plain ? to : SequenceTime(h, to);
    if (h.Has(Calls)) {
        // Only forward along the timeline, and only short of the next callback ahead (kept in
        // the rest entry until the position moves some other way).
        if (b < a) return false;
        TweenRest& w = RestOf(h);
        if (!h.Has(QuietKnown)) {
            w.quiet = NextCall(SlotAt(index), a);
            h.flags |= QuietKnown;
        }
        if (Time::Reached(b, w.quiet)) return false;
    }
    // The common case first: every item reached is a plain one, and the sequence has no update
    // callback. Otherwise the full walk goes on from the first item this left.
    const bool armed = b > a && h.Has(ItemsArmed);
    const uint32_t from = armed ? MovePlainItems<false>(h, b, h.itemsDone) : 0;
    if (armed && from == h.itemCount && !(h.callbackMask & kUpdateBit)) {
        h.pos = to;
        return true;
    }
    AdvanceItems(h, index, to, a, b, armed, from);
    return true;
}

void TweenEngine::AdvanceItems(TweenHot& h, uint32_t index, double to, double a, double b, bool armed, uint32_t from) {
    uint32_t gen = h.generation;
    {
        DepthScope scope(*this);
        h.flags |= Busy;
        h.pos = to;
        TweenSlot& slot = SlotAt(index);
        bool ok = a == b || (armed ? from == h.itemCount || MoveArmedItems(slot, b, from)
                                   : MoveItems(slot, b, b > a, Mode::Play));
        if (ok && (h.callbackMask & kUpdateBit)) Fire(slot, Callback::Update);
        if (h.generation == gen) h.flags &= ~Busy;
    }
    if (h.generation == gen && h.pending != TweenPending::None) RunPending(SlotAt(index));
}
