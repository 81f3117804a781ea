// The pool, the per-frame update, the walk of a tween along its plays, and the controls.
#include "platform/tween/TweenEngine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/tween/TweenSlot.h"

using namespace TweenFlag;
using Callback = TweenOps::Callback;

namespace {
// Engines by serial (index + 1); a destroyed engine leaves a null entry, so old handles stay inert.
// Never destroyed: a world may be destroyed during static destruction (one held by a static),
// after a destroyed registry would already be gone.
std::vector<TweenEngine*>& Engines() {
    static auto* engines = new std::vector<TweenEngine*>();
    return *engines;
}

constexpr uint8_t Bit(Callback c) { return static_cast<uint8_t>(1u << static_cast<int>(c)); }

// Everything a slot must not carry over to its next tween.
constexpr uint32_t kPlayState = Started | Playing | Backwards | Done | Fresh | DelayDone | PlayPending | Dirty;
}  // namespace

double TweenSlot::Span() const {
    return loops < 0 ? std::numeric_limits<double>::infinity() : duration * loops;
}

TweenEngine::DepthScope::~DepthScope() {
    if (--engine.depth_ > 0 || engine.pendingFree_.empty()) return;
    // Release may not run callbacks, so nothing is added to the list while it is drained.
    for (TweenSlot* s : engine.pendingFree_) {
        engine.Release(*s);
        engine.free_.push_back(s);
    }
    engine.pendingFree_.clear();
}

TweenEngine::TweenEngine(World& world) : world_(world) {
    Engines().push_back(this);
    serial_ = static_cast<uint32_t>(Engines().size());
    roots_.reserve(kChunk);
    pendingFree_.reserve(64);
    world_.AddSystem(FramePhase::Tweens, [this](World&) { Update(); });
}

TweenEngine::~TweenEngine() { Engines()[serial_ - 1] = nullptr; }

TweenEngine* TweenEngine::Current() {
    World* w = World::Current();
    return w ? &w->Service<TweenEngine>() : nullptr;
}

TweenEngine* TweenEngine::Find(uint32_t serial) {
    const auto& all = Engines();
    return serial > 0 && serial <= all.size() ? all[serial - 1] : nullptr;
}

TweenSlot& TweenEngine::SlotAt(uint32_t index) const { return chunks_[index / kChunk][index % kChunk]; }

TweenSlot* TweenEngine::Lookup(TweenId id, TweenEngine** engine) {
    TweenEngine* e = Find(id.engine);
    if (engine) *engine = e;
    return e ? e->Resolve(id) : nullptr;
}

TweenSlot* TweenEngine::Resolve(TweenId id) {
    if (id.slot >= static_cast<uint32_t>(PoolSize())) return nullptr;
    TweenSlot& s = SlotAt(id.slot);
    return s.generation == id.generation && s.Has(Alive) ? &s : nullptr;
}

TweenId TweenEngine::IdOf(const TweenSlot& s) const { return {serial_, s.index, s.generation}; }

int TweenEngine::PlayingCount() const {
    int n = 0;
    for (const RootRef& r : roots_)
        if (r.slot->generation == r.generation && (r.slot->flags & (Playing | Nested)) == Playing) ++n;
    return n;
}

// ---- pool ----

void TweenEngine::Grow() {
    auto base = static_cast<uint32_t>(PoolSize());
    chunks_.push_back(std::make_unique<TweenSlot[]>(kChunk));
    TweenSlot* chunk = chunks_.back().get();
    free_.reserve(free_.size() + kChunk);
    for (uint32_t i = kChunk; i-- > 0;) {
        chunk[i].index = base + i;
        free_.push_back(&chunk[i]);
    }
}

void TweenEngine::Reserve(int slots) {
    while (PoolSize() < slots) Grow();
    if (roots_.capacity() < static_cast<size_t>(slots)) roots_.reserve(static_cast<size_t>(slots));
}

TweenSlot& TweenEngine::NewSlot(TweenPlug plug, Object* target, double duration) {
    if (free_.empty()) Grow();
    TweenSlot& s = *free_.back();
    free_.pop_back();
    bool sequence = plug == TweenPlug::None;
    s.flags = Alive | Playing | PlayPending | (defaultAutoKill ? AutoKill : 0u) | (sequence ? Seq : 0u);
    s.plug = plug;
    s.ease = sequence ? Ease::Linear : defaultEase;
    s.firstFrame = world_.frameCount + 1;
    s.duration = std::max(0.0, duration);
    if (target) s.links.push_back(MakeLink(target));
    ++alive_;
    roots_.push_back({&s, s.generation});
    return s;
}

TweenLink TweenEngine::MakeLink(Object* o) {
    TweenLink link;
    link.life = o->Life();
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
    s.links.push_back(MakeLink(o));
}

void TweenEngine::Release(TweenSlot& s) {
    s.flags = 0;
    s.timeScale = 1;
    s.pos = 0;
    s.duration = 0;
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
    s.calls.clear();
    s.lastStart = 0;
}

void TweenEngine::Free(TweenSlot& s) {
    if (depth_ > 0) {
        pendingFree_.push_back(&s);
        return;
    }
    Release(s);
    free_.push_back(&s);
}

void TweenEngine::KillTree(TweenSlot& s) {
    for (SequenceItem& item : s.items) KillTree(*item.child);
    s.flags = 0;
    ++s.generation;
    --alive_;
    Free(s);
}

void TweenEngine::KillSlot(TweenSlot& s, bool fireKill) {
    if (!s.Has(Alive)) return;
    std::function<void()> onKill;
    if (fireKill && (s.callbackMask & Bit(Callback::Kill))) onKill = std::move(s.callbacks[static_cast<int>(Callback::Kill)]);
    DepthScope scope(*this);
    KillTree(s);
    rootsDirty_ = true;
    if (onKill) Invoke(onKill);
}

// ---- callbacks ----

void TweenEngine::Invoke(std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("A tween callback failed: ") + e.what());
    } catch (...) {
        Log::Error("A tween callback failed with an unknown exception");
    }
}

bool TweenEngine::Fire(TweenSlot& s, Callback which) {
    uint32_t gen = s.generation;
    uint8_t bit = Bit(which);
    if (s.callbackMask & bit) {
        // Moved out while it runs: the callback may replace itself or kill its own tween.
        auto& held = s.callbacks[static_cast<int>(which)];
        std::function<void()> fn = std::move(held);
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
            if (!known) root.links.push_back(l);
        }
        GatherLinks(root, *item.child);
    }
}

bool TweenEngine::CheckAlive(TweenSlot& s) {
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
    if (s.IsSequence()) {
        SortItems(s);
    } else {
        ReadTweenStart(s);
    }
    s.flags |= Started | Fresh;
}

void TweenEngine::Write(TweenSlot& s) {
    s.flags &= ~Dirty;
    WriteTweenValue(s);
}

bool TweenEngine::SetPos(TweenSlot& s, double p, Mode mode) {
    if (!s.IsSequence()) {
        s.pos = p;
        s.flags = (s.flags | Dirty) & ~Fresh;
        return true;
    }
    double a = SequenceTime(s, s.pos);
    bool fresh = s.Has(Fresh);
    s.pos = p;
    s.flags &= ~Fresh;
    return MoveTimeline(s, a, SequenceTime(s, p), fresh, mode);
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
    double a = s.IsSequence() ? SequenceTime(s, s.pos) : 0;
    s.loop = loop;
    s.pos = pos;
    s.flags = (s.flags | Dirty) & ~Fresh;
    bool done = s.loops >= 0 && loop == s.loops - 1 && Time::Reached(pos, s.duration);
    s.flags = done ? (s.flags | Done) : (s.flags & ~Done);
    if (!s.IsSequence()) return true;
    s.flags &= ~Dirty;
    return MoveTimeline(s, a, SequenceTime(s, pos), false, Mode::Jump);
}

bool TweenEngine::Report(TweenSlot& s, const WalkResult& r, bool forward, bool root) {
    if (!Fire(s, Callback::Update)) return false;
    for (int i = 0; i < r.steps; ++i)
        if (!Fire(s, Callback::StepComplete)) return false;
    if (r.end && forward && !(root && s.Has(Backwards))) {
        if (root) s.flags &= ~Playing;
        if (!Fire(s, Callback::Complete)) return false;
        if (root && s.Has(AutoKill)) {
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

void TweenEngine::AdvanceRoot(TweenSlot& s, double d) {
    uint32_t gen = s.generation;
    {
        DepthScope scope(*this);
        s.flags |= Busy;
        [&] {
            if (!s.Has(DelayDone)) {
                s.delayElapsed += d;
                if (!Time::Reached(s.delayElapsed, s.delay)) return;
                d = std::max(0.0, s.delayElapsed - s.delay);
                s.flags |= DelayDone;
            }
            if (s.Has(PlayPending)) {
                s.flags &= ~PlayPending;
                if (!Fire(s, Callback::Play)) return;
            }
            if (!s.Has(Started)) {
                if (!Fire(s, Callback::Start)) return;
                Startup(s);
            }
            bool forward = !s.Has(Backwards);
            WalkResult r;
            if (!Walk(s, d, forward, Mode::Play, r)) return;
            if (s.Has(Dirty)) Write(s);
            Report(s, r, forward, true);
        }();
        if (s.generation == gen) s.flags &= ~Busy;
    }
    if (s.generation == gen && s.pending != TweenPending::None) RunPending(s);
}

void TweenEngine::Update() {
    DepthScope scope(*this);
    const int frame = world_.frameCount;
    const double dt = world_.deltaTime, udt = world_.unscaledDeltaTime;
    constexpr uint32_t kFastMask = Seq | Started | Backwards | DelayDone | PlayPending | Nested;
    constexpr uint32_t kFastWant = Started | DelayDone;
    const size_t n = roots_.size();  // tweens made by callbacks below wait for the next frame anyway
    // Slots are scattered over the pool and an update reads three cache lines of one: fetch those of
    // the slot 32 places ahead while this one is worked on.
    constexpr size_t kAhead = 32;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const char* next = reinterpret_cast<const char*>(roots_[i + kAhead].slot);
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
            __builtin_prefetch(next + 128);
        }
        TweenSlot& s = *roots_[i].slot;
        if (s.generation != roots_[i].generation || !s.Has(Playing) || s.Has(Nested) || s.firstFrame > frame) continue;
        try {
            if ((!s.links.empty() || (s.IsSequence() && !s.Has(LinksGathered))) && !CheckAlive(s)) continue;
            double d = (s.Has(Unscaled) ? udt : dt) * s.timeScale;
            if ((s.flags & kFastMask) == kFastWant) {
                // Within a play of a leaf: no boundary, nothing but the value and the update callback.
                double p = s.pos + d;
                if (p < s.duration - TimeEpsilon) {
                    s.pos = p;
                    Write(s);
                    if (s.callbackMask & Bit(Callback::Update)) Fire(s, Callback::Update);
                    continue;
                }
            }
            AdvanceRoot(s, d);
        } catch (const std::exception& e) {
            Log::Error(std::string("A tween failed and was killed: ") + e.what());
            if (s.generation == roots_[i].generation) KillSlot(s, false);
        } catch (...) {
            Log::Error("A tween failed with an unknown exception and was killed");
            if (s.generation == roots_[i].generation) KillSlot(s, false);
        }
    }
    if (rootsDirty_) {
        std::erase_if(roots_, [](const RootRef& r) { return r.slot->generation != r.generation || r.slot->Has(Nested); });
        rootsDirty_ = false;
    }
}

// ---- controls ----

bool TweenEngine::Controllable(const TweenSlot& s, const char* what) const {
    if (!s.Has(Nested)) return true;
    Log::Warning(std::string("Tween: ") + what + " of a tween inside a sequence is ignored (its sequence drives it)");
    return false;
}

void TweenEngine::RunPending(TweenSlot& s) {
    TweenPending op = s.pending;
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
    if (!CheckAlive(s) || s.loops < 0 || s.Has(Done)) return;
    DepthScope scope(*this);
    uint32_t gen = s.generation;
    s.flags |= DelayDone;
    if (!s.Has(Started)) Startup(s);
    if (withCallbacks) {
        s.flags |= Busy;
        WalkResult r;
        bool ok = Walk(s, s.Span() - s.FullPos(), true, Mode::Play, r);
        if (s.generation == gen) s.flags &= ~Busy;
        if (!ok) return;
        if (s.Has(Dirty)) Write(s);
        s.flags &= ~Backwards;
        Report(s, r, true, true);
    } else {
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
        loop = static_cast<int>(std::floor(p / s.duration));
        within = p - loop * s.duration;
    }
    if (s.loops >= 0 && loop >= s.loops) {
        loop = s.loops - 1;
        within = s.duration;
    }
    if (!JumpTo(s, loop, within)) return;
    if (s.Has(Dirty)) Write(s);
    if (andPlay) {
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
    for (size_t i = 0; i < roots_.size(); ++i) {
        RootRef r = roots_[i];
        if (r.slot->generation == r.generation && !r.slot->Has(Nested)) Kill(*r.slot, complete);
    }
}

int TweenEngine::KillTweensOf(const Object* object, bool complete) {
    if (!object) return 0;
    DepthScope scope(*this);
    int killed = 0;
    for (size_t i = 0; i < roots_.size(); ++i) {
        RootRef r = roots_[i];
        TweenSlot& s = *r.slot;
        if (s.generation != r.generation || s.Has(Nested)) continue;
        if (s.IsSequence() && !s.Has(LinksGathered)) {
            GatherLinks(s, s);
            s.flags |= LinksGathered;
        }
        bool linked = false;
        for (const TweenLink& l : s.links) linked = linked || l.life == object->Life();
        if (!linked) continue;
        Kill(s, complete);
        ++killed;
    }
    return killed;
}
