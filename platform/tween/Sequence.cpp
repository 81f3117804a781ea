// Sequence handles and the placement of items on a sequence's timeline.
#include "platform/tween/Sequence.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenSlot.h"

using namespace TweenFlag;

// Builds a sequence's timeline, from the chained calls on the handle down to the slot that holds
// its items and callbacks. A handle carries only an id, so each call looks the slot up again and
// does nothing to a sequence that is gone. The placing methods differ mainly in the position they
// pass on: the current end, the start of the last placement, a given time or 0. They share
// duration and lastStart, so the order of calls decides where things land.
Sequence Sequence::Create(Object* owner) {
    TweenEngine* e = TweenEngine::Current();
    if (!e) {
        Log::Error("Sequence: no world is running");
        return {};
    }
    return Sequence(e->IdOf(e->NewSlot(TweenPlug::None, owner, 0)));
}

namespace {
// The sequence and the tween to place, both alive and of the same world.
bool Pair(TweenId seqId, TweenId childId, TweenEngine*& e, TweenSlot*& seq, TweenSlot*& child) {
    // The outputs may be used only when this returns true; the sequence's own engine resolves the
    // child, so a tween of another world is not found.
    seq = TweenEngine::Lookup(seqId, &e);
    if (!seq) return false;
    child = e->Resolve(childId);
    if (!child) {
        Log::Warning("Sequence: the tween to place is not alive (killed, or of another world)");
        return false;
    }
    return true;
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    TweenEngine* e;
    TweenSlot *seq, *child;
    if (Pair(id_, tween.Id(), e, seq, child)) e->Place(*seq, *child, seq->duration, false);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    TweenEngine* e;
    TweenSlot *seq, *child;
    // After a 2 s tween and AppendInterval(3), lastStart is 2 and duration 5, so Join lands at 2
    // and Append at 5.
    if (Pair(id_, tween.Id(), e, seq, child)) e->Place(*seq, *child, seq->lastStart, false);
    return *this;
}

Sequence& Sequence::Insert(float position, const Tween& tween) {
    TweenEngine* e;
    TweenSlot *seq, *child;
    if (Pair(id_, tween.Id(), e, seq, child)) e->Place(*seq, *child, position, false);
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    TweenEngine* e;
    TweenSlot *seq, *child;
    if (Pair(id_, tween.Id(), e, seq, child)) e->Place(*seq, *child, 0, true);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenEngine* e;
    if (TweenSlot* seq = TweenEngine::Lookup(id_, &e)) e->PlaceInterval(*seq, seconds, false);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenEngine* e;
    if (TweenSlot* seq = TweenEngine::Lookup(id_, &e)) e->PlaceInterval(*seq, seconds, true);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    TweenEngine* e;
    if (TweenSlot* seq = TweenEngine::Lookup(id_, &e)) e->PlaceCallback(*seq, seq->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float position, std::function<void()> fn) {
    TweenEngine* e;
    if (TweenSlot* seq = TweenEngine::Lookup(id_, &e)) e->PlaceCallback(*seq, position, std::move(fn));
    return *this;
}

// ---- placement ----

bool TweenEngine::Placeable(const TweenSlot& seq) const {
    if (!seq.IsSequence()) {
        Log::Warning("Sequence: the handle names a tween, not a sequence");
        return false;
    }
    // SortItems adds the delays to the starts and copies the items into lanes of fixed count; a
    // later item would be missing there.
    if (seq.Has(Started)) {
        Log::Warning("Sequence: a sequence cannot change once it has started playing");
        return false;
    }
    // The parent added this sequence's span to its own length at placement, so a change here would
    // leave that length wrong.
    if (seq.Has(Nested)) {
        Log::Warning("Sequence: a sequence inside another sequence cannot change");
        return false;
    }
    return true;
}

namespace {
// Leaves lastStart alone, since both callers set it to 0 right after.
void Shift(TweenSlot& seq, double by) {
    for (SequenceItem& item : seq.items) item.start += by;
    for (SequenceCallback& c : seq.calls) c.at += by;
    seq.duration += by;
}

double NotNegative(double position, const char* what) {
    // NaN fails this test too and ends up at 0.
    if (position >= 0) return position;
    Log::Warning(std::string("Sequence: ") + what + " at a negative position is placed at 0");
    return 0;
}
}  // namespace

void TweenEngine::Place(TweenSlot& seq, TweenSlot& child, double position, bool prepend) {
    if (!Placeable(seq)) return;
    // Longer cycles need no test: once A is inside B, Placeable refuses to put B into A.
    if (&child == &seq) {
        Log::Warning("Sequence: a sequence cannot contain itself");
        return;
    }
    if (child.Has(Nested)) {
        Log::Warning("Sequence: the tween is already inside a sequence");
        return;
    }
    if (child.Has(Started) || child.Has(Done) || child.delayElapsed > 0) {
        Log::Warning("Sequence: a tween that has already started playing cannot join a sequence");
        return;
    }
    // Must come before Span() is read below, as the next item needs a finite end to follow.
    if (child.loops < 0) {
        Log::Warning("Sequence: a tween looping forever plays once inside a sequence");
        child.loops = 1;
    }
    double span = child.delay + child.Span();
    position = NotNegative(position, "a tween");
    if (prepend) {
        // Prepending a 1 s tween with a 0.5 s delay to a 2 s sequence moves everything by 1.5 and
        // makes the length 3.5.
        Shift(seq, span);
        position = 0;
    }
    child.flags = (child.flags | Nested) & ~Playing;
    child.parent = &seq;
    rootsDirty_ = true;
    // The start excludes the child's delay, which SortItems adds later; adding it here would count
    // it twice.
    seq.items.push_back({position, &child, child.hot});
    // An item inserted inside the current length leaves it unchanged; one past the end extends it,
    // gap included.
    seq.duration = std::max(seq.duration, position + span);
    seq.lastStart = position;
    if (seq.Has(LinksGathered)) {
        // Its links were already collected (a control ran before this placement): add the newcomer's.
        for (const TweenLink& l : child.links) {
            bool known = false;
            for (const TweenLink& k : seq.links) known = known || k.life == l.life;
            if (!known) {
                Room(seq.links, kSequenceRoom);
                seq.links.push_back(l);
                seq.flags |= Linked;
            }
        }
        GatherLinks(seq, child);
    }
}

void TweenEngine::PlaceInterval(TweenSlot& seq, double seconds, bool prepend) {
    if (!Placeable(seq)) return;
    // Negative seconds become 0 without a warning, and so does NaN because 0.0 is the first
    // argument.
    seconds = std::max(0.0, seconds);
    if (prepend) {
        Shift(seq, seconds);
        seq.lastStart = 0;
    } else {
        // Read before duration grows, so a following Join starts with the gap, not after it.
        seq.lastStart = seq.duration;
        seq.duration += seconds;
    }
}

void TweenEngine::PlaceCallback(TweenSlot& seq, double position, std::function<void()> fn) {
    if (!Placeable(seq)) return;
    if (!fn) {
        Log::Warning("Sequence: an empty callback is not placed");
        return;
    }
    position = NotNegative(position, "a callback");
    Room(seq.calls, kSequenceRoom / 2);
    // Callbacks at equal positions keep the order of these calls, because SortItems is stable.
    seq.calls.push_back({position, std::move(fn)});
    // AdvanceSequence looks for the next callback only when this flag is set.
    seq.flags |= Calls;
    seq.duration = std::max(seq.duration, position);
    seq.lastStart = position;
}
