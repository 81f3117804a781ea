// Tween handles: the generic front and the operations behind every handle.
#include "platform/tween/Tween.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/base/Log.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenSlot.h"

using namespace TweenFlag;

namespace {
// Turns calls on a handle into work on pooled slots. Creation checks its arguments, takes a slot
// from the current world's engine, fills in the end value and the accessors or float to drive, and
// returns an id made of engine serial, slot index and generation. Every later operation looks that
// id up afresh, so a handle whose tween is gone does nothing or reads 0. Settings and queries
// touch the slot directly; playback controls share a wrapper that refuses nested tweens and
// catches exceptions.
template <size_t I, class G, class S>
Tween MakeTo(TweenPlug plug, Object* target, G getter, S setter, const float* end, int n, float duration) {
    if (!getter || !setter) {
        Log::Warning("Tween::To needs both a getter and a setter");
        return {};
    }
    TweenEngine* e = TweenEngine::Current();
    if (!e) {
        Log::Error("Tween::To: no world is running");
        return {};
    }
    // NewSlot already lists the tween as a playing root, so every refusal has to come before it.
    TweenSlot& s = e->NewSlot(plug, target, duration);
    s.getter.emplace<I>(std::move(getter));
    s.setter.emplace<I>(std::move(setter));
    s.target = &s.setter;  // only fetched ahead by the update: it lies in the chunk's setter array
    s.SetTo(end, n);
    return Tween(e->IdOf(s));
}

// Runs a control; a setter that throws on the way kills its tween with one error line.
template <class F>
void Control(TweenId id, const char* what, F&& f) {
    TweenEngine* e;
    TweenSlot* s = TweenEngine::Lookup(id, &e);
    // A slot is found only through an engine, so e is non-null once s is.
    if (!s || !e->Controllable(*s, what)) return;
    try {
        f(*e, *s);
    } catch (const std::exception& ex) {
        Log::Error(std::string("A tween failed in ") + what + " and was killed: " + ex.what());
        // Resolved again because the control may have killed the tween before throwing; the
        // changed generation then yields null.
        if ((s = e->Resolve(id))) e->Drop(*s);
    } catch (...) {
        Log::Error(std::string("A tween failed in ") + what + " and was killed");
        if ((s = e->Resolve(id))) e->Drop(*s);
    }
}

// The delay counts as a start although Started is set only after it: 0.25 s into a 1 s delay,
// delayElapsed is 0.25 and the setting is refused.
bool Fixed(const TweenSlot& s, const char* what) {
    if (!s.Has(Started) && !s.Has(Nested) && s.delayElapsed == 0) return false;
    Log::Warning(std::string("Tween: ") + what + " is fixed once a tween has started or joined a sequence");
    return true;
}
}  // namespace

Tween Tween::To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float end,
                float duration) {
    return MakeTo<1>(TweenPlug::Float, target, std::move(getter), std::move(setter), &end, 1, duration);
}

Tween Tween::To(Object* target, float* value, float end, float duration) {
    if (!value) {
        Log::Warning("Tween::To needs the float it drives");
        return {};
    }
    TweenEngine* e = TweenEngine::Current();
    if (!e) {
        Log::Error("Tween::To: no world is running");
        return {};
    }
    TweenSlot& s = e->NewSlot(TweenPlug::FloatField, target, duration);
    // Unlike in MakeTo, the update writes the value through this pointer, so no getter or setter
    // is stored.
    s.target = value;
    s.hot->to0 = end;
    return Tween(e->IdOf(s));
}

Tween Tween::To(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                float duration) {
    float v[] = {end.x, end.y, end.z};
    return MakeTo<2>(TweenPlug::Vector3, target, std::move(getter), std::move(setter), v, 3, duration);
}

Tween Tween::To(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                float duration) {
    float v[] = {end.r, end.g, end.b, end.a};
    return MakeTo<3>(TweenPlug::Color, target, std::move(getter), std::move(setter), v, 4, duration);
}

Tween Tween::To(Object* target, std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                Quaternion end, float duration) {
    float v[] = {end.x, end.y, end.z, end.w};
    return MakeTo<4>(TweenPlug::Quaternion, target, std::move(getter), std::move(setter), v, 4, duration);
}

namespace TweenOps {

void Set(TweenId id, Setting what, double value, int extra) {
    TweenSlot* s = TweenEngine::Lookup(id);
    if (!s) return;
    switch (what) {
        case Setting::Ease: s->ease = static_cast<::Ease>(static_cast<int>(value)); break;
        case Setting::Loops: {
            if (Fixed(*s, "the loop count")) return;
            int n = static_cast<int>(value);
            // Any negative count means endless and 0 becomes one play: -5 gives -1, 0 gives 1, 3
            // stays 3.
            s->loops = n < 0 ? -1 : std::max(1, n);
            s->loopType = extra == static_cast<int>(LoopType::Yoyo) ? LoopType::Yoyo : LoopType::Restart;
            // The flag repeats loopType because the update's lean paths test only flags; the two
            // must change together.
            s->flags = s->loopType == LoopType::Yoyo ? s->flags | TweenFlag::Yoyo : s->flags & ~TweenFlag::Yoyo;
            break;
        }
        case Setting::Delay:
            if (Fixed(*s, "the delay")) return;
            s->delay = std::max(0.0, value);
            break;
        // Scale cannot reverse time, which is the Backwards flag's job; 0 freezes the tween while
        // it still counts as playing.
        case Setting::TimeScale: s->timeScale = static_cast<float>(std::max(0.0, value)); break;
        case Setting::AutoKill: s->flags = value != 0 ? (s->flags | AutoKill) : (s->flags & ~AutoKill); break;
        case Setting::Relative:
            // Looser than Fixed: this may still change during the delay or inside a sequence,
            // until Startup runs.
            if (s->Has(Started)) {
                Log::Warning("Tween: relative is fixed once a tween has started");
                return;
            }
            s->flags = value != 0 ? (s->flags | Relative) : (s->flags & ~Relative);
            break;
        case Setting::Unscaled: s->flags = value != 0 ? (s->flags | Unscaled) : (s->flags & ~Unscaled); break;
    }
}

void SetOwner(TweenId id, Object* owner) {
    TweenEngine* e;
    TweenSlot* s = TweenEngine::Lookup(id, &e);
    if (!s || !owner) return;
    e->AddLink(*s, owner);
    TweenSlot* root = s;
    while (root->parent) root = root->parent;
    // A root sequence collects its children's links once, so a later owner must be added to it by
    // hand. Before that, gathering will find the link on the child.
    if (root != s && root->Has(LinksGathered)) e->AddLink(*root, owner);
}

void SetCallback(TweenId id, Callback which, std::function<void()> fn) {
    TweenSlot* s = TweenEngine::Lookup(id);
    if (!s || which >= Callback::Count) return;
    auto bit = static_cast<uint8_t>(1u << static_cast<int>(which));
    // The mask is set before fn is moved from. Fire clears the bit while a callback runs, so a
    // replacement set from inside it raises the bit again and is kept.
    s->callbackMask = fn ? (s->callbackMask | bit) : (s->callbackMask & ~bit);
    s->callbacks[static_cast<int>(which)] = std::move(fn);
}

double Get(TweenId id, Query what) {
    TweenSlot* s = TweenEngine::Lookup(id);
    if (!s) return 0;
    switch (what) {
        case Query::Active: return 1;
        case Query::Playing: return s->Has(Playing) ? 1 : 0;
        case Query::Complete: return s->Has(Done) ? 1 : 0;
        case Query::Backwards: return s->Has(Backwards) ? 1 : 0;
        case Query::Duration: return s->Span();
        case Query::DurationOnce: return s->duration;
        case Query::Elapsed: return s->FullPos();
        case Query::ElapsedInPlay: return s->pos;
        // The walk leaves loop at the last play's index: after three plays it is 2, so a finished
        // tween reports loops, 3.
        case Query::CompletedLoops: return s->Has(Done) ? s->loops : s->loop;
        case Query::Loops: return s->loops;
        case Query::TimeScale: return s->timeScale;
        case Query::Delay: return s->delay;
    }
    return 0;
}

void Play(TweenId id) {
    Control(id, "Play", [](TweenEngine& e, TweenSlot& s) { e.Play(s); });
}
void Pause(TweenId id) {
    Control(id, "Pause", [](TweenEngine& e, TweenSlot& s) { e.Pause(s); });
}
void TogglePause(TweenId id) {
    // A tween waiting in its delay already has Playing set, so toggling pauses it.
    Control(id, "TogglePause", [](TweenEngine& e, TweenSlot& s) { s.Has(Playing) ? e.Pause(s) : e.Play(s); });
}
void PlayForward(TweenId id) {
    Control(id, "PlayForward", [](TweenEngine& e, TweenSlot& s) { e.PlayForward(s); });
}
void PlayBackwards(TweenId id) {
    Control(id, "PlayBackwards", [](TweenEngine& e, TweenSlot& s) { e.PlayBackwards(s); });
}
// While the tween is Busy, the engine only notes this and runs it after the walk; one request is
// held, so a later one replaces it.
void Restart(TweenId id, bool includeDelay) {
    Control(id, "Restart", [=](TweenEngine& e, TweenSlot& s) { e.Restart(s, includeDelay); });
}
// Leaves the tween paused, unlike Restart, and without includeDelay keeps the delay's progress
// instead of skipping it.
void Rewind(TweenId id, bool includeDelay) {
    Control(id, "Rewind", [=](TweenEngine& e, TweenSlot& s) { e.Rewind(s, includeDelay); });
}
// Does nothing on an endless or finished tween. At 0.5 s into three 1 s plays, withCallbacks walks
// the rest and fires three step callbacks; otherwise it jumps to the end and fires none of them.
void Complete(TweenId id, bool withCallbacks) {
    Control(id, "Complete", [=](TweenEngine& e, TweenSlot& s) { e.Complete(s, withCallbacks); });
}
void Kill(TweenId id, bool complete) {
    Control(id, "Kill", [=](TweenEngine& e, TweenSlot& s) { e.Kill(s, complete); });
}
// The position counts across all plays and is clamped to the whole span: 2.5 on three 1 s plays
// lands 0.5 s into the third. Any delay is skipped.
void Goto(TweenId id, double position, bool andPlay) {
    Control(id, "Goto", [=](TweenEngine& e, TweenSlot& s) { e.Goto(s, position, andPlay); });
}

}  // namespace TweenOps
