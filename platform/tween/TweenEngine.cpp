// The pool, the per-frame update, the walk of a tween along its plays, and the controls.
#include "platform/tween/TweenEngine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <variant>

#include "platform/base/Log.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Time.h"
#include "platform/tween/TweenSlot.h"
#include "platform/tween/TweenWrites.h"

using namespace TweenFlag;
using Callback = TweenOps::Callback;

namespace {
// Engines by serial (index + 1); a destroyed engine leaves a null entry, so old handles stay inert.
// Never destroyed: a world may be destroyed during static destruction (one held by a static),
// after a destroyed registry would already be gone.
// Worlds on other threads make and destroy engines: the table is read and changed under its lock
// (a handle of the current world's own engine never takes it, see Find).
std::vector<TweenEngine*>& Engines() {
    static auto* engines = new std::vector<TweenEngine*>();
    return *engines;
}
std::mutex& EnginesLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

// Must use the same shift as TweenOps::SetCallback, which sets and clears these bits.
constexpr uint8_t Bit(Callback c) { return static_cast<uint8_t>(1u << static_cast<int>(c)); }

// Within a play of a started leaf: no boundary, nothing but the value and the update callback.
// Everything else takes the full walk. Only what is linked or gathers links reads its slot first.
constexpr uint32_t kFastMask = Seq | Started | Backwards | DelayDone | PlayPending | Nested | Waiting;
constexpr uint32_t kFastWant = Started | DelayDone;
// The lean paths at the head of the update (see there); Linked joins the masks once something may
// have died.
constexpr uint32_t kLeanMask = kFastMask | Playing | Unscaled | Dirty | Yoyo;
constexpr uint32_t kLeanWant = kFastWant | Playing;
constexpr uint32_t kLeanSequenceMask = kFastMask | Playing | Unscaled | Fresh | LinksGathered;
constexpr uint32_t kLeanSequenceWant = kLeanWant | Seq | LinksGathered;
// A lean sequence whose items only move forward in play (ItemsArmed) and which has no callbacks on
// its timeline and plays forward unmirrored: moved without a call when its clock is linear.
constexpr uint32_t kArmedSequenceMask = kLeanSequenceMask | Calls | Yoyo | ItemsArmed;
constexpr uint32_t kArmedSequenceWant = kLeanSequenceWant | ItemsArmed;
constexpr uint32_t kAllItems = ~0u;
// A lean leaf writing one float of the kind `plug` (in place or through its setter): still the
// root's tween, started, inside a play, forward, unmirrored, nothing waiting, no update callback.
inline bool LeanFloatLeaf(const TweenHot& h, uint32_t generation, uint32_t linkBit, TweenPlug plug) {
    return h.generation == generation && (h.flags & (kLeanMask | linkBit)) == kLeanWant && h.plug == plug &&
           !(h.callbackMask & Bit(Callback::Update));
}

// Everything a slot must not carry over to its next tween.
constexpr uint32_t kPlayState = Started | Playing | Backwards | Done | Fresh | DelayDone | PlayPending | Dirty;
}  // namespace


// Slots and their two dense entries, side by side with the same index; the rest array follows
// the hot one directly (RestOf).
struct TweenEngine::Chunk {
    TweenHot hot[kChunk];
    TweenRest rest[kChunk];
    TweenSetter setters[kChunk];
    alignas(TweenSlot) unsigned char storage[sizeof(TweenSlot) * kChunk];
    TweenSlot* slots() { return reinterpret_cast<TweenSlot*>(storage); }
    static_assert(kChunk == kTweenChunk);
    Chunk() {
        // Both arrays are whole lines long, so nothing lies between them.
        static_assert(sizeof(hot) % 64 == 0 && alignof(TweenRest) == 64);
        assert(reinterpret_cast<char*>(rest) == reinterpret_cast<char*>(hot) + sizeof(hot));
        for (uint32_t i = 0; i < kChunk; ++i) new (&slots()[i]) TweenSlot(hot[i], rest[i], setters[i]);
    }
    ~Chunk() {
        for (uint32_t i = 0; i < kChunk; ++i) slots()[i].~TweenSlot();
    }
};

void TweenEngine::FreePending() {
    // Release may not run callbacks, so nothing is added to the list while it is drained.
    for (TweenSlot* s : pendingFree_) {
        Release(*s);
        PutBack(*s);
    }
    pendingFree_.clear();
}

TweenEngine::TweenEngine(World& world) : world_(world) {
    {
        std::lock_guard<std::mutex> lock(EnginesLock());
        Engines().push_back(this);
        serial_ = static_cast<uint32_t>(Engines().size());
    }
    roots_.reserve(kChunk);
    pendingFree_.reserve(64);
    world_.AddSystem(FramePhase::Tweens, [this](World&) { Update(); });
}

TweenEngine::~TweenEngine() {
    std::lock_guard<std::mutex> lock(EnginesLock());
    Engines()[serial_ - 1] = nullptr;
}

TweenEngine* TweenEngine::Current() {
    World* w = World::Current();
    return w ? &w->Service<TweenEngine>() : nullptr;
}

TweenEngine* TweenEngine::Find(uint32_t serial) {
    if (World* w = World::Current())
        if (TweenEngine* own = w->FindService<TweenEngine>(); own && own->serial_ == serial) return own;
    std::lock_guard<std::mutex> lock(EnginesLock());
    const auto& all = Engines();
    return serial > 0 && serial <= all.size() ? all[serial - 1] : nullptr;
}

TweenSlot& TweenEngine::SlotAt(uint32_t index) const { return chunks_[index / kChunk]->slots()[index % kChunk]; }
TweenHot& TweenEngine::HotAt(uint32_t index) const { return chunks_[index / kChunk]->hot[index % kChunk]; }
std::function<void(float)>* TweenEngine::FloatSetterAt(uint32_t index) const {
    return std::get_if<1>(&chunks_[index / kChunk]->setters[index % kChunk]);
}

// The engine is written out even if the tween is dead, and is null if the engine itself is gone.
TweenSlot* TweenEngine::Lookup(TweenId id, TweenEngine** engine) {
    TweenEngine* e = Find(id.engine);
    if (engine) *engine = e;
    return e ? e->Resolve(id) : nullptr;
}

TweenSlot* TweenEngine::Resolve(TweenId id) {
    if (id.slot >= static_cast<uint32_t>(PoolSize())) return nullptr;
    TweenSlot& s = SlotAt(id.slot);
    // The generation rejects handles to an earlier tween in the same slot; the Alive flag rejects
    // a slot that holds no tween at present.
    return s.generation == id.generation && s.Has(Alive) ? &s : nullptr;
}

TweenId TweenEngine::IdOf(const TweenSlot& s) const { return {serial_, s.index, s.generation}; }

int TweenEngine::PlayingCount() const {
    int n = 0;
    for (const RootRef& r : roots_) {
        const TweenHot& h = HotAt(r.index);
        // Entries of killed and nested tweens stay in roots_ until the next sweep in Update, so
        // they have to be filtered out here.
        if (h.generation == r.generation && (h.flags & (Playing | Nested)) == Playing) ++n;
    }
    return n;
}

// ---- pool ----

void TweenEngine::Grow() {
    auto base = static_cast<uint32_t>(PoolSize());
    chunks_.push_back(std::make_unique<Chunk>());
    TweenSlot* chunk = chunks_.back()->slots();
    free_.reserve(free_.size() + kChunk);
    // Filled from the top down because NewSlot pops from the back: the lowest index leaves first,
    // and tweens made one after another sit side by side in memory.
    for (uint32_t i = kChunk; i-- > 0;) {
        chunk[i].index = base + i;
        chunk[i].links.reserve(2);  // a target and an owner, made with the pool rather than in play
        free_.push_back(&chunk[i]);
    }
}

void TweenEngine::Reserve(int slots) {
    while (PoolSize() < slots) Grow();
    if (roots_.capacity() < static_cast<size_t>(slots)) roots_.reserve(static_cast<size_t>(slots));
}

void TweenEngine::ReserveSequences(int sequences) {
    if (freeSequences_.capacity() < static_cast<size_t>(sequences)) freeSequences_.reserve(static_cast<size_t>(sequences));
    while (static_cast<int>(freeSequences_.size()) < sequences) {
        if (free_.empty()) Grow();
        TweenSlot* s = free_.back();
        free_.pop_back();
        Room(s->items, kSequenceRoom);
        Room(s->links, kSequenceRoom);
        Room(s->calls, kSequenceRoom / 2);
        freeSequences_.push_back(s);
    }
}

TweenSlot& TweenEngine::NewSlot(TweenPlug plug, Object* target, double duration) {
    bool sequence = plug == TweenPlug::None;
    // Sequences take slots that were sequences before, whose lists already have room.
    std::vector<TweenSlot*>& from = sequence && !freeSequences_.empty() ? freeSequences_ : free_;
    if (from.empty()) Grow();
    TweenSlot& s = *from.back();
    from.pop_back();
    s.flags = Alive | Playing | PlayPending | Waiting | (defaultAutoKill ? AutoKill : 0u) | (sequence ? Seq : 0u);
    s.plug = plug;
    s.ease = sequence ? Ease::Linear : defaultEase;
    s.firstFrame = world_.frameCount + 1;
    s.duration = std::max(0.0, duration);
    if (sequence) Room(s.items, kSequenceRoom);
    if (target) {
        if (sequence) Room(s.links, kSequenceRoom);
        s.links.push_back(MakeLink(target));
        s.flags |= Linked;
    }
    ++alive_;
    roots_.push_back({s.hot, s.index, s.generation});
    return s;
}

TweenLink TweenEngine::MakeLink(Object* o) {
    TweenLink link;
    link.life = o->Life();
    // A component's link also records its game object. An object that is neither a component nor a
    // game object is linked by its life alone.
    if (auto* c = dynamic_cast<Component*>(o)) {
        link.object = c;
        link.holder = c->gameObject();
    } else if (dynamic_cast<GameObject*>(o)) {
        link.object = o;
    }
    return link;
}

void TweenEngine::AddLink(TweenSlot& s, Object* o) {
    if (!o) return;
    for (const TweenLink& l : s.links)
        if (l.life == o->Life()) return;
    if (s.IsSequence()) Room(s.links, kSequenceRoom);
    s.links.push_back(MakeLink(o));
    s.flags |= Linked;
}

void TweenEngine::Release(TweenSlot& s) {
    s.flags = 0;
    s.timeScale = 1;
    s.pos = 0;
    s.duration = 0;
    s.hot->rate = 0;
    s.hot->from0 = s.hot->to0 = 0;
    s.rest->quiet = 0;
    s.loops = 1;
    s.loop = 0;
    s.loopType = LoopType::Restart;
    s.axis = 0;
    s.callbackMask = 0;
    s.pending = TweenPending::None;
    s.target = nullptr;
    s.setter = std::monostate{};
    s.getter = std::monostate{};
    s.links.clear();
    s.delay = s.delayElapsed = 0;
    s.jumpPower = 0;
    s.jumps = 1;
    s.property.clear();
    s.parent = nullptr;
    for (auto& fn : s.callbacks) fn = nullptr;
    s.items.clear();
    if (s.pooledLanes) GiveLaneBlock(s.pooledLanes, s.pooledClass);
    s.pooledLanes = nullptr;
    s.longLanes.clear();
    s.calls.clear();
    s.lastStart = 0;
}

void TweenEngine::PutBack(TweenSlot& s) {
    // Release has emptied the list but kept its room, so capacity tells whether the slot has ever
    // served as a sequence.
    if (s.items.capacity() > 0) {
        if (freeSequences_.capacity() == freeSequences_.size()) freeSequences_.reserve(freeSequences_.size() + 64);
        freeSequences_.push_back(&s);
    } else {
        free_.push_back(&s);
    }
}

void TweenEngine::Free(TweenSlot& s) {
    // While any scope is open the slot is only queued, because code on the stack may still be
    // using it.
    if (depth_ > 0) {
        pendingFree_.push_back(&s);
        return;
    }
    Release(s);
    PutBack(s);
}

void TweenEngine::KillTree(TweenSlot& s) {
    // Children go first. The items list itself stays intact until Release, which the queueing in
    // Free puts off to the end of the outermost scope.
    for (SequenceItem& item : s.items) KillTree(*item.child);
    s.flags = 0;
    // From here on every handle to this tween is stale, even though its contents are still in
    // place.
    ++s.generation;
    --alive_;
    Free(s);
}

// The kill callback fires for the given tween alone; children of a sequence die without theirs.
// Killing a dead slot does nothing.
void TweenEngine::KillSlot(TweenSlot& s, bool fireKill) {
    if (!s.Has(Alive)) return;
    std::function<void()> onKill;
    // Moved out before the kill, so the callback runs when its own handle is already dead and it
    // cannot control the tween again.
    if (fireKill && (s.callbackMask & Bit(Callback::Kill))) onKill = std::move(s.callbacks[static_cast<int>(Callback::Kill)]);
    // Opened before KillTree so that the slots are queued and stay unused until the callback has
    // returned.
    DepthScope scope(*this);
    KillTree(s);
    rootsDirty_ = true;
    if (onKill) Invoke(onKill);
}

// ---- callbacks ----

void TweenEngine::Invoke(std::function<void()>& fn) {
    // An exception stops here and the tween lives on. One thrown by a setter is not caught here;
    // it reaches Update or the control that caused it, and the tween is killed.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("A tween callback failed: ") + e.what());
    } catch (...) {
        Log::Error("A tween callback failed with an unknown exception");
    }
}

// False means the tween died in the callback, and the caller must stop working on it.
bool TweenEngine::Fire(TweenSlot& s, Callback which) {
    uint32_t gen = s.generation;
    uint8_t bit = Bit(which);
    if (s.callbackMask & bit) {
        // Moved out while it runs: the callback may replace itself or kill its own tween.
        auto& held = s.callbacks[static_cast<int>(which)];
        std::function<void()> fn = std::move(held);
        // The cleared bit has two uses: the same callback cannot fire again from within itself,
        // and a bit that is set afterwards shows that the callback installed a replacement, which
        // must not be overwritten by the old function.
        s.callbackMask &= static_cast<uint8_t>(~bit);
        {
            DepthScope scope(*this);
            Invoke(fn);
        }
        if (s.generation == gen && !(s.callbackMask & bit)) {
            held = std::move(fn);
            s.callbackMask |= bit;
        }
    }
    return s.generation == gen;
}

// ---- life ----

void TweenEngine::GatherLinks(TweenSlot& root, TweenSlot& from) {
    for (SequenceItem& item : from.items) {
        for (const TweenLink& l : item.child->links) {
            bool known = false;
            for (const TweenLink& k : root.links) known = known || k.life == l.life;
            if (!known) {
                Room(root.links, kSequenceRoom);
                root.links.push_back(l);
                root.flags |= Linked;
            }
        }
        GatherLinks(root, *item.child);
    }
}

// On false the tween has been killed without its kill callback and must not be used further.
bool TweenEngine::CheckAlive(TweenSlot& s) {
    // Done once per sequence, at the first look. A nested sequence is skipped because its root
    // gathers for it.
    if (s.IsSequence() && !s.Has(LinksGathered) && !s.Has(Nested)) {
        GatherLinks(s, s);
        s.flags |= LinksGathered;
    }
    for (const TweenLink& l : s.links)
        if (l.Dead()) {
            KillSlot(s, false);
            return false;
        }
    return true;
}

// ---- the walk ----

void TweenEngine::Startup(TweenSlot& s) {
    s.hot->rate = s.duration > 0 ? 1.0 / s.duration : 0.0;
    if (s.IsSequence()) {
        SortItems(s);
    } else {
        ReadTweenStart(s);
    }
    s.flags |= Started | Fresh;
}

void TweenEngine::Write(TweenSlot& s) {
    s.flags &= ~Dirty;
    WriteTweenValue(*s.hot, s);
}

bool TweenEngine::SetPos(TweenSlot& s, double p, Mode mode) {
    if (!s.IsSequence()) {
        s.pos = p;
        s.flags = (s.flags | Dirty) & ~Fresh;
        return true;
    }
    double a = SequenceTime(*s.hot, s.pos);
    bool fresh = s.Has(Fresh);
    s.pos = p;
    s.flags &= ~(Fresh | QuietKnown);
    return MoveTimeline(s, a, SequenceTime(*s.hot, p), fresh, mode);
}

bool TweenEngine::Walk(TweenSlot& s, double d, bool forward, Mode mode, WalkResult& r) {
    uint32_t gen = s.generation;
    if (forward) {
        for (;;) {
            double target = s.pos + d;
            if (s.duration > 0 && !Time::Reached(target, s.duration)) return SetPos(s, target, mode);
            d = std::max(0.0, target - s.duration);
            if (!SetPos(s, s.duration, mode)) return false;
            ++r.steps;
            if (s.loops >= 0 && s.loop + 1 >= s.loops) {
                s.flags |= Done;
                r.end = true;
                return true;
            }
            ++s.loop;
            s.pos = 0;
            if (s.loopType == LoopType::Restart) {
                // Back to the start values before the next play; its items at 0 fire again.
                if (s.IsSequence() && !MoveTimeline(s, s.duration, 0.0, false, Mode::Jump)) return false;
                s.flags |= Fresh;
                ArmItems(s);
            }
            if (s.generation != gen) return false;
            if (s.duration <= 0 && s.loops < 0) return true;  // an endless loop of empty plays: one per update
        }
    }
    s.flags &= ~Done;
    for (;;) {
        double target = s.pos - d;
        if (target > TimeEpsilon) return SetPos(s, target, mode);
        d = std::max(0.0, -target);
        if (!SetPos(s, 0.0, mode)) return false;
        ++r.steps;
        if (s.loop == 0) {
            r.start = true;
            return true;
        }
        --s.loop;
        s.pos = s.duration;
        if (s.loopType == LoopType::Restart && s.IsSequence() && !MoveTimeline(s, 0.0, s.duration, false, Mode::Jump))
            return false;
        if (s.generation != gen) return false;
    }
}

bool TweenEngine::JumpTo(TweenSlot& s, int loop, double pos) {
    double a = s.IsSequence() ? SequenceTime(*s.hot, s.pos) : 0;
    s.loop = loop;
    s.pos = pos;
    s.flags = (s.flags | Dirty) & ~Fresh;
    bool done = s.loops >= 0 && loop == s.loops - 1 && Time::Reached(pos, s.duration);
    s.flags = done ? (s.flags | Done) : (s.flags & ~Done);
    if (!s.IsSequence()) return true;
    s.flags &= ~(Dirty | QuietKnown);
    return MoveTimeline(s, a, SequenceTime(*s.hot, pos), false, Mode::Jump);
}

// Fires in a fixed order: update, one step callback per boundary crossed, then complete or rewind.
// After each one the tween may be dead, so false is passed straight up.
bool TweenEngine::Report(TweenSlot& s, const WalkResult& r, bool forward, bool root) {
    if (!Fire(s, Callback::Update)) return false;
    for (int i = 0; i < r.steps; ++i)
        if (!Fire(s, Callback::StepComplete)) return false;
    // A root that a callback has just turned backwards is no longer finishing, so it neither
    // completes nor gets auto-killed.
    if (r.end && forward && !(root && s.Has(Backwards))) {
        // Cleared before the callback, which therefore sees a stopped tween. Nested tweens skip
        // this because their sequence drives them.
        if (root) s.flags &= ~Playing;
        if (!Fire(s, Callback::Complete)) return false;
        if (root && s.Has(AutoKill)) {
            // Kill follows Complete. The generation changes here, so a control noted during those
            // callbacks is dropped with the tween.
            KillSlot(s, true);
            return false;
        }
    }
    if (r.start && !forward && (!root || s.Has(Backwards))) {
        if (root) s.flags &= ~Playing;
        if (!Fire(s, Callback::Rewind)) return false;
    }
    return true;
}

// The full path for one root: delay, play callback, start, walk, write, report. Update comes here
// whenever its short paths do not apply.
void TweenEngine::AdvanceRoot(TweenSlot& s, double d) {
    uint32_t gen = s.generation;
    {
        DepthScope scope(*this);
        // While Busy is set, controls that would move the tween are put in pending, so the
        // position does not change under the walk.
        s.flags |= Busy;
        // A lambda, so that each early return still reaches the clearing of Busy below.
        [&] {
            if (!s.Has(DelayDone)) {
                s.delayElapsed += d;
                if (!Time::Reached(s.delayElapsed, s.delay)) return;
                // Time beyond the delay goes into the first play: a delay of 0.5 with 0.4 elapsed
                // and d = 0.25 leaves 0.15.
                d = std::max(0.0, s.delayElapsed - s.delay);
                s.flags |= DelayDone;
            }
            if (s.Has(PlayPending)) {
                s.flags &= ~PlayPending;
                if (!Fire(s, Callback::Play)) return;
            }
            if (!s.Has(Started)) {
                // Start fires before the start value is read, so the callback can still set what
                // the getter will return.
                if (!Fire(s, Callback::Start)) return;
                Startup(s);
            }
            // Read only now, since the play and start callbacks above may have changed the
            // direction.
            bool forward = !s.Has(Backwards);
            WalkResult r;
            if (!Walk(s, d, forward, Mode::Play, r)) return;
            if (s.Has(Dirty)) Write(s);
            Report(s, r, forward, true);
        }();
        if (s.generation == gen) s.flags &= ~Busy;
    }
    // Runs with Busy cleared, otherwise the control would just be put off again.
    if (s.generation == gen && s.pending != TweenPending::None) RunPending(s);
}

// The tight loops of the update: each moves on the roots from `i` for as long as they are of its
// kind and stay inside their play, and returns where it stopped. Neither calls anything, so that
// the walk's state stays in registers. The roots' entries are fetched kAhead places ahead, and
// what they point at (a sequence's lanes, the float or transform a leaf writes) half as far.
[[gnu::always_inline]] inline void TweenEngine::FetchAhead(const RootRef* roots, size_t k, const Run& run) {
    if (k < run.fetchEnd) {
        __builtin_prefetch(roots[k + kAhead].hot);
        __builtin_prefetch(roots[k + kTargetAhead].hot->target);
    } else if (k + kTargetAhead < run.n) {
        __builtin_prefetch(roots[k + kTargetAhead].hot->target);
    }
}

// The commonest root: a started leaf inside a play that is not mirrored, playing forward, neither
// waiting nor in a sequence, with no value left to write from elsewhere (Dirty), no update
// callback and no link to look at, writing one float in place.
size_t TweenEngine::MoveFloatRun(const RootRef* roots, size_t i, const Run& ahead) {
    const Run run = ahead;  // a copy the stores below cannot touch, kept in registers
    for (; i < run.n; ++i) {
        FetchAhead(roots, i, run);
        const RootRef r = roots[i];
        TweenHot& h = *r.hot;
        if (!LeanFloatLeaf(h, r.generation, run.linkBit, TweenPlug::FloatField)) break;
        const double p = h.pos + run.dt * h.timeScale;
        if (!(p < h.duration - TimeEpsilon)) break;
        h.pos = p;
        *static_cast<float*>(h.target) = h.Mix(EaseWithin(h.ease, h.PlainProgress()));
    }
    return i;
}

// What AdvanceSequence does for an armed sequence with a linear clock and no callbacks when its
// items are all floats in place; at the first item that is not, `leftItem` says which and the
// general step goes on from there.
size_t TweenEngine::MoveSequenceRun(const RootRef* roots, size_t i, const Run& ahead, uint32_t& leftItem) {
    const Run run = ahead;  // a copy the stores below cannot touch, kept in registers
    for (; i < run.n; ++i) {
        // Nothing fetched ahead: a sequence's entry, lanes and items lie in blocks made in the order
        // the sequences started, which the processor streams by itself (fetching cost more).
        const RootRef r = roots[i];
        TweenHot& h = *r.hot;
        if (h.generation != r.generation || (h.flags & (kArmedSequenceMask | run.linkBit)) != kArmedSequenceWant ||
            h.ease != Ease::Linear || (h.callbackMask & Bit(Callback::Update)))
            break;
        const double a = h.pos, p = a + run.dt * h.timeScale;
        if (!(p > a && p < h.duration - TimeEpsilon)) break;
        const uint32_t from = MovePlainItems<true>(h, p, h.itemsDone);
        if (from != h.itemCount) {
            leftItem = from;
            break;
        }
        h.pos = p;
    }
    return i;
}

// Lean leaves writing one float through a setter (as MoveFloatRun's, through the setter). The
// setter is game code: it may make tweens (so the roots are read afresh after each) or destroy
// something (so links join the mask).
size_t TweenEngine::MoveSetterRun(size_t i, Run& run, unsigned long long epoch) {
    for (; i < run.n; ++i) {
        const RootRef* const roots = roots_.data();
        FetchAhead(roots, i, run);
        const RootRef r = roots[i];
        TweenHot& h = *r.hot;
        if (!LeanFloatLeaf(h, r.generation, run.linkBit, TweenPlug::Float)) break;
        const double p = h.pos + run.dt * h.timeScale;
        if (!(p < h.duration - TimeEpsilon)) break;
        h.pos = p;
        try {
            (*FloatSetterAt(r.index))(h.Mix(EaseWithin(h.ease, h.PlainProgress())));
        } catch (...) {
            Failed(r, std::current_exception());
        }
        if (Object::LifeEpoch() != epoch) run.linkBit = Linked;
    }
    return i;
}

void TweenEngine::Update() {
    DepthScope scope(*this);
    const int frame = world_.frameCount;
    const double dt = world_.deltaTime, udt = world_.unscaledDeltaTime;
    const size_t n = roots_.size();  // tweens made by callbacks below wait for the next frame anyway
    // Links can only die through a destruction; while none happened since the last look, linked
    // tweens are not looked at again (a callback that destroys something turns looking back on).
    const unsigned long long epoch = Object::LifeEpoch();
    const bool lifeChanged = epoch != checkedEpoch_;
    // The first roots' entries and targets are fetched before the walk starts (FetchAhead goes
    // on from there).
    for (size_t i = 0; i < std::min(n, kAhead); ++i) __builtin_prefetch(roots_[i].hot);
    for (size_t i = 0; i < std::min(n, kTargetAhead); ++i) __builtin_prefetch(roots_[i].hot->target);
    // Runs of the commonest roots go through the tight loops; the general step takes the first
    // root that is anything else. Links are part of the lean masks only once something may have
    // died: when the frame begins after a destruction, or once game code run by an earlier root
    // destroyed something.
    Run run{n, n > kAhead ? n - kAhead : 0, dt, lifeChanged ? Linked : 0u};
    size_t i = 0;
    while (i < n) {
        const RootRef* const roots = roots_.data();  // callbacks below may add roots (and move them)
        const size_t runStart = i;
        uint32_t leftItem = kAllItems;
        const TweenPlug plug = roots[i].hot->plug;
        if (plug == TweenPlug::FloatField) i = MoveFloatRun(roots, i, run);
        else if (plug == TweenPlug::None) i = MoveSequenceRun(roots, i, run, leftItem);
        else if (plug == TweenPlug::Float) i = MoveSetterRun(i, run, epoch);
        if (i == n) break;
        const RootRef r = roots[i];
        TweenHot& h = *r.hot;
        if (leftItem != kAllItems) {
            // The run stopped at an item that is not a float in place: the items from there go
            // through the general loop, and what is left of them through the full walk.
            ++i;
            try {
                const double a = h.pos, p = a + dt * h.timeScale;
                const uint32_t from = MovePlainItemsFrom(h, p, leftItem);
                if (from == h.itemCount) {
                    h.pos = p;
                    continue;
                }
                AdvanceItems(h, r.index, p, a, p, true, from);
            } catch (...) {
                Failed(r, std::current_exception());
            }
            if (Object::LifeEpoch() != epoch) run.linkBit = Linked;
            continue;
        }
        if (i != runStart) continue;  // a run ended: root i may begin another
        FetchAhead(roots, i, run);
        const uint32_t f = h.flags;
        // A started sequence inside a play whose links were gathered (AdvanceSequence tells when
        // the full walk is needed; UpdateRoot's checks then lead to it again).
        bool done = false;
        if (h.generation == r.generation && (f & (kLeanSequenceMask | run.linkBit)) == kLeanSequenceWant) {
            try {
                done = AdvanceSequence(h, r.index, h.pos + dt * h.timeScale);
            } catch (...) {
                Failed(r, std::current_exception());
                done = true;
            }
        }
        if (!done) UpdateRoot(r, f, run.linkBit, lifeChanged, epoch, frame, dt, udt);
        if (Object::LifeEpoch() != epoch) run.linkBit = Linked;
        ++i;
    }
    checkedEpoch_ = epoch;
    if (rootsDirty_) {
        std::erase_if(roots_, [](const RootRef& r) { return r.hot->generation != r.generation || r.hot->Has(Nested); });
        rootsDirty_ = false;
    }
}

void TweenEngine::Failed(const RootRef r, std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        Log::Error(std::string("A tween failed and was killed: ") + e.what());
    } catch (...) {
        Log::Error("A tween failed with an unknown exception and was killed");
    }
    if (r.hot->generation == r.generation) KillSlot(SlotAt(r.index), false);
}

void TweenEngine::UpdateRoot(const RootRef r, const uint32_t f, const uint32_t linkBit, const bool lifeChanged,
                             const unsigned long long epoch, const int frame, const double dt, const double udt) {
    TweenHot& h = *r.hot;
    {
        if (h.generation != r.generation || (h.flags & (Playing | Nested)) != Playing) return;
        if (h.Has(Waiting)) {
            if (RestOf(h).firstFrame > frame) return;
            h.flags &= ~Waiting;
        }
        try {
            bool look = (h.Has(Linked) && (lifeChanged || Object::LifeEpoch() != epoch)) ||
                        (h.flags & (Seq | LinksGathered)) == Seq;
            if (look && !CheckAlive(SlotAt(r.index))) return;
            double d = (h.Has(Unscaled) ? udt : dt) * h.timeScale;
            if ((h.flags & kFastMask) == kFastWant) {
                double p = h.pos + d;
                if (p < h.duration - TimeEpsilon) {
                    h.pos = p;
                    if (h.plug == TweenPlug::FloatField && !(h.callbackMask & Bit(Callback::Update))) {
                        h.flags &= ~Dirty;
                        *static_cast<float*>(h.target) = h.Mix(EaseWithin(h.ease, h.Progress()));
                    } else {
                        Step(h, SlotAt(r.index));
                    }
                    return;
                }
            }
            if (!h.Has(DelayDone)) {
                // Still waiting in its delay: only the dense rest entry moves (AdvanceRoot adds the
                // time itself once the delay is over).
                TweenRest& w = RestOf(h);
                if (!Time::Reached(w.delayElapsed + d, w.delay)) {
                    w.delayElapsed += d;
                    return;
                }
            }
            if ((h.flags & (kFastMask | Fresh)) == (kFastWant | Seq) && AdvanceSequence(h, r.index, h.pos + d)) return;
            AdvanceRoot(SlotAt(r.index), d);
        } catch (...) {
            Failed(r, std::current_exception());
        }
    }
}

bool TweenEngine::Step(TweenHot& h, TweenSlot& s) {
    // The common kinds are written from the dense entries alone; a float through a setter calls
    // it here, the other kinds go through their plug.
    h.flags &= ~Dirty;
    if (h.plug == TweenPlug::Float) (*FloatSetterAt(s.index))(h.Mix(EaseWithin(h.ease, h.Progress())));
    else if (!WriteCommonValue(h, h.Progress())) WriteTweenValue(h, s);
    if (h.callbackMask & Bit(Callback::Update)) return Fire(s, Callback::Update);
    return true;
}

// ---- controls ----

bool TweenEngine::Controllable(const TweenSlot& s, const char* what) const {
    if (!s.Has(Nested)) return true;
    Log::Warning(std::string("Tween: ") + what + " of a tween inside a sequence is ignored (its sequence drives it)");
    return false;
}

void TweenEngine::RunPending(TweenSlot& s) {
    TweenPending op = s.pending;
    // Cleared first, because the control may fire callbacks that note a new request. There is room
    // for one request, so the latest one wins.
    s.pending = TweenPending::None;
    switch (op) {
        case TweenPending::None: break;
        case TweenPending::Complete: Complete(s, false); break;
        case TweenPending::CompleteWithCallbacks: Complete(s, true); break;
        case TweenPending::KillComplete: Kill(s, true); break;
        case TweenPending::Restart: Restart(s, s.pendingFlag); break;
        case TweenPending::Rewind: Rewind(s, s.pendingFlag); break;
        case TweenPending::Goto: Goto(s, s.pendingPosition, s.pendingFlag); break;
    }
}

void TweenEngine::Play(TweenSlot& s) {
    if (!CheckAlive(s) || s.Has(Playing)) return;
    // Nothing is left to play in the current direction: at the start when going backwards, or
    // complete when going forwards. A finished tween needs Restart or a change of direction.
    bool atEnd = s.Has(Backwards) ? (s.Has(Started) && s.loop == 0 && s.pos <= TimeEpsilon) : s.Has(Done);
    if (atEnd) return;
    s.flags |= Playing;
    if (s.Has(PlayPending)) return;  // never advanced: its first update fires play
    DepthScope scope(*this);
    Fire(s, Callback::Play);
}

void TweenEngine::Pause(TweenSlot& s) {
    if (CheckAlive(s)) s.flags &= ~Playing;
}

void TweenEngine::PlayForward(TweenSlot& s) {
    if (!CheckAlive(s)) return;
    // If the tween is already playing, Play returns early: the direction changes but no play
    // callback fires.
    s.flags &= ~Backwards;
    Play(s);
}

void TweenEngine::PlayBackwards(TweenSlot& s) {
    if (!CheckAlive(s)) return;
    s.flags |= Backwards;
    Play(s);
}

void TweenEngine::Restart(TweenSlot& s, bool includeDelay) {
    if (s.Has(Busy)) {
        s.pending = TweenPending::Restart;
        s.pendingFlag = includeDelay;
        return;
    }
    if (!CheckAlive(s)) return;
    DepthScope scope(*this);
    uint32_t gen = s.generation;
    if (s.Has(Started)) {
        if (!JumpTo(s, 0, 0.0)) return;
        if (s.Has(Dirty)) Write(s);
        s.flags |= Fresh;
        ArmItems(s);
    }
    s.flags &= ~(Done | Backwards);
    if (includeDelay) {
        s.flags &= ~DelayDone;
        s.delayElapsed = 0;
    } else {
        s.flags |= DelayDone;
    }
    bool was = s.Has(Playing);
    s.flags |= Playing;
    if (!was && !s.Has(PlayPending) && s.generation == gen) Fire(s, Callback::Play);
}

void TweenEngine::Rewind(TweenSlot& s, bool includeDelay) {
    if (s.Has(Busy)) {
        s.pending = TweenPending::Rewind;
        s.pendingFlag = includeDelay;
        return;
    }
    if (!CheckAlive(s)) return;
    DepthScope scope(*this);
    bool moved = s.Has(Started) && s.FullPos() > 0;
    if (s.Has(Started)) {
        if (!JumpTo(s, 0, 0.0)) return;
        if (s.Has(Dirty)) Write(s);
        s.flags |= Fresh;
        ArmItems(s);
    }
    s.flags &= ~(Done | Backwards | Playing);
    if (includeDelay) {
        s.flags &= ~DelayDone;
        s.delayElapsed = 0;
    }
    if (moved) Fire(s, Callback::Rewind);
}

void TweenEngine::Complete(TweenSlot& s, bool withCallbacks) {
    if (s.Has(Busy)) {
        s.pending = withCallbacks ? TweenPending::CompleteWithCallbacks : TweenPending::Complete;
        return;
    }
    // An endless tween has no end to go to, and a finished one must not complete twice.
    if (!CheckAlive(s) || s.loops < 0 || s.Has(Done)) return;
    DepthScope scope(*this);
    uint32_t gen = s.generation;
    s.flags |= DelayDone;
    // Reads the start value if that has not happened yet, without firing the start callback.
    if (!s.Has(Started)) Startup(s);
    if (withCallbacks) {
        s.flags |= Busy;
        WalkResult r;
        // Walks what is left: with a duration of 1, three loops and play 1 at 0.25, that is 3 -
        // 1.25 = 1.75, which crosses two play ends and gives two step callbacks.
        bool ok = Walk(s, s.Span() - s.FullPos(), true, Mode::Play, r);
        if (s.generation == gen) s.flags &= ~Busy;
        if (!ok) return;
        if (s.Has(Dirty)) Write(s);
        // Report does not complete a root that is going backwards, so the direction has to be
        // reset first.
        s.flags &= ~Backwards;
        Report(s, r, true, true);
    } else {
        // Goes straight to the end of the last play, so no update or step callbacks of this tween
        // fire, only Complete and perhaps Kill.
        if (!JumpTo(s, s.loops - 1, s.duration)) return;
        if (s.Has(Dirty)) Write(s);
        s.flags = (s.flags | Done) & ~(Playing | Backwards);
        if (!Fire(s, Callback::Complete)) return;
        if (s.Has(AutoKill)) KillSlot(s, true);
    }
    if (s.generation == gen && s.pending != TweenPending::None) RunPending(s);
}

void TweenEngine::Kill(TweenSlot& s, bool complete) {
    if (complete && s.loops >= 0 && !s.Has(Done)) {
        if (s.Has(Busy)) {
            s.pending = TweenPending::KillComplete;
            return;
        }
        uint32_t gen = s.generation;
        Complete(s, false);
        // Complete already kills a tween with auto-kill set, and its callback may do so as well.
        // The changed generation shows this, and only a survivor is killed below.
        if (s.generation != gen) return;
    }
    KillSlot(s, true);
}

void TweenEngine::Goto(TweenSlot& s, double position, bool andPlay) {
    if (s.Has(Busy)) {
        s.pending = TweenPending::Goto;
        s.pendingPosition = position;
        s.pendingFlag = andPlay;
        return;
    }
    if (!CheckAlive(s)) return;
    DepthScope scope(*this);
    if (!s.Has(Started)) Startup(s);
    s.flags |= DelayDone;
    double p = std::clamp(position, 0.0, s.Span());
    int loop = 0;
    double within = p;
    if (s.duration > 0) {
        // With a duration of 2 and three loops, position 5 is 1 into play 2.
        loop = static_cast<int>(std::floor(p / s.duration));
        within = p - loop * s.duration;
    }
    // The very end divides into one play too many: position 6 gives play 3, which becomes the end
    // of play 2.
    if (s.loops >= 0 && loop >= s.loops) {
        loop = s.loops - 1;
        within = s.duration;
    }
    if (!JumpTo(s, loop, within)) return;
    if (s.Has(Dirty)) Write(s);
    if (andPlay) {
        // Even at the end the tween is marked as not done, so the next update walks into the end
        // again and reports completion.
        s.flags &= ~Done;
        bool was = s.Has(Playing);
        s.flags |= Playing;
        if (!was && !s.Has(PlayPending)) Fire(s, Callback::Play);
    } else {
        s.flags &= ~Playing;
    }
}

void TweenEngine::KillAll(bool complete) {
    DepthScope scope(*this);
    // Goes by index and reads the size each time, because kill callbacks can add tweens to the
    // list; those are killed too.
    for (size_t i = 0; i < roots_.size(); ++i) {
        RootRef r = roots_[i];
        TweenSlot& s = SlotAt(r.index);
        // Nested tweens are left out because they die with their sequence.
        if (s.generation == r.generation && !s.Has(Nested)) Kill(s, complete);
    }
}

int TweenEngine::KillTweensOf(const Object* object, bool complete) {
    if (!object) return 0;
    DepthScope scope(*this);
    int killed = 0;
    for (size_t i = 0; i < roots_.size(); ++i) {
        RootRef r = roots_[i];
        TweenSlot& s = SlotAt(r.index);
        if (s.generation != r.generation || s.Has(Nested)) continue;
        // A sequence that has not been updated yet knows only its own links, so its children's are
        // gathered before the search.
        if (s.IsSequence() && !s.Has(LinksGathered)) {
            GatherLinks(s, s);
            s.flags |= LinksGathered;
        }
        bool linked = false;
        for (const TweenLink& l : s.links) linked = linked || l.life == object->Life();
        if (!linked) continue;
        Kill(s, complete);
        // Counts roots: a sequence counts once however many of its children are linked to the
        // object.
        ++killed;
    }
    return killed;
}
