// The controls, settings and callbacks every tween and sequence shares, as a small value handle.
// A handle names a pooled tween by slot and generation: once the tween is killed the handle is
// inert (controls do nothing, queries read false or 0) and it never reaches the slot's next tween.
// A default-constructed handle is inert too. Handles are cheap to copy and safe to keep.
//
// Callbacks, and the order they run in within one tween update (one frame):
//   play           the tween starts playing: in its first update, and inside Play, PlayForward,
//                  PlayBackwards or Restart when these set a paused or finished tween going
//   start          once in its life, in its first update after the delay, before its start values
//                  are read (so a start callback may set what the tween starts from)
//     ...          the values are written; inside a sequence, its callbacks and nested tweens run
//                  here in the order of their positions (reverse order when playing backwards)
//   update         after this update's values were written
//   step complete  once for each play (loop) that ended in this update: forward at a loop's end,
//                  backwards at a loop's start
//   complete       the last play reached its end going forward (also inside Complete)
//   rewind         playing backwards reached the very start (also inside Rewind when it moved);
//                  the tween then stays paused at its start and is not killed
//   kill           it is killed: by Kill, or right after complete when auto-kill is on (the default)
// A tween whose target or owner has been destroyed (from the Destroy call on) is killed silently:
// none of these run. Tweens inside a sequence run their own callbacks while the sequence plays
// them, and die silently with it.
//
// Play and Goto move time; "jumps" (Complete without callbacks, Rewind, Restart, Goto, and the
// return to the start between restart loops) write the values of the new place but fire no
// callbacks of the items they pass.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

class Object;

// How loops after the first play: from the start again, or back and forth (every second play runs
// backwards, with the same easing mirrored).
enum class LoopType : uint8_t { Restart, Yoyo };

// How a rotation tween turns: the shortest way between the two orientations, or through the whole
// difference of the Euler angles (a target of 360 about y is a full turn).
enum class RotateMode : uint8_t { Shortest, Beyond360 };

struct TweenId {
    uint32_t engine = 0;  // 0: no engine (an inert handle)
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool operator==(const TweenId&) const = default;
};

// The operations behind the handles, by id (the engine of the id's world does the work).
namespace TweenOps {
enum class Setting : uint8_t { Ease, Loops, Delay, TimeScale, AutoKill, Relative, Unscaled };
enum class Callback : uint8_t { Start, Play, Update, StepComplete, Complete, Rewind, Kill, Count };
enum class Query : uint8_t { Active, Playing, Complete, Backwards, Duration, DurationOnce, Elapsed, ElapsedInPlay,
                             CompletedLoops, Loops, TimeScale, Delay };
void Set(TweenId id, Setting what, double value, int extra = 0);
void SetOwner(TweenId id, Object* owner);
void SetCallback(TweenId id, Callback which, std::function<void()> fn);
double Get(TweenId id, Query what);

void Play(TweenId id);
void Pause(TweenId id);
void TogglePause(TweenId id);
void PlayForward(TweenId id);
void PlayBackwards(TweenId id);
void Restart(TweenId id, bool includeDelay);
void Rewind(TweenId id, bool includeDelay);
void Complete(TweenId id, bool withCallbacks);
void Kill(TweenId id, bool complete);
void Goto(TweenId id, double position, bool andPlay);
}  // namespace TweenOps

template <class Self>
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : id_(id) {}

    TweenId Id() const { return id_; }
    // Alive: not killed yet (a finished tween kept by SetAutoKill(false) is still alive).
    bool IsActive() const { return TweenOps::Get(id_, TweenOps::Query::Active) != 0; }
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const { return TweenOps::Get(id_, TweenOps::Query::Playing) != 0; }
    bool IsComplete() const { return TweenOps::Get(id_, TweenOps::Query::Complete) != 0; }
    bool IsBackwards() const { return TweenOps::Get(id_, TweenOps::Query::Backwards) != 0; }
    // Seconds, without the delay; with every loop (infinity when looping forever) or one play.
    double Duration(bool includeLoops = true) const {
        return TweenOps::Get(id_, includeLoops ? TweenOps::Query::Duration : TweenOps::Query::DurationOnce);
    }
    // Seconds played, without the delay; over every loop so far or within the current play.
    double Elapsed(bool includeLoops = true) const {
        return TweenOps::Get(id_, includeLoops ? TweenOps::Query::Elapsed : TweenOps::Query::ElapsedInPlay);
    }
    int CompletedLoops() const { return static_cast<int>(TweenOps::Get(id_, TweenOps::Query::CompletedLoops)); }
    int Loops() const { return static_cast<int>(TweenOps::Get(id_, TweenOps::Query::Loops)); }
    float TimeScale() const { return static_cast<float>(TweenOps::Get(id_, TweenOps::Query::TimeScale)); }

    // Settings. Loops and delay are fixed once the tween has started or joined a sequence.
    Self& SetEase(Ease ease) { return Apply(TweenOps::Setting::Ease, static_cast<int>(ease)); }
    // count: total number of plays (2 plays twice; a yoyo's second play runs backwards); -1 forever.
    Self& SetLoops(int count, LoopType type = LoopType::Restart) {
        TweenOps::Set(id_, TweenOps::Setting::Loops, count, static_cast<int>(type));
        return self();
    }
    Self& SetDelay(float seconds) { return Apply(TweenOps::Setting::Delay, seconds); }
    // Multiplies the frame time for this tween (on top of the global time scale); may change while
    // it plays. Ignored for a tween inside a sequence (the sequence's own scale applies).
    Self& SetTimeScale(float scale) { return Apply(TweenOps::Setting::TimeScale, scale); }
    // On (the default): killed as soon as it completes. Off: kept, paused at its end, for Restart,
    // PlayBackwards or Goto.
    Self& SetAutoKill(bool on) { return Apply(TweenOps::Setting::AutoKill, on ? 1 : 0); }
    // The end value is an offset from the start value read when the tween starts.
    Self& SetRelative(bool on = true) { return Apply(TweenOps::Setting::Relative, on ? 1 : 0); }
    // Plays on the unscaled frame time (ignores the global time scale).
    Self& SetUnscaledTime(bool on = true) { return Apply(TweenOps::Setting::Unscaled, on ? 1 : 0); }
    // Links the tween to an object (usually the component that made it): once that object is
    // destroyed, the tween is killed silently and none of its callbacks run again.
    Self& SetOwner(Object* owner) {
        TweenOps::SetOwner(id_, owner);
        return self();
    }

    Self& OnStart(std::function<void()> fn) { return On(TweenOps::Callback::Start, std::move(fn)); }
    Self& OnPlay(std::function<void()> fn) { return On(TweenOps::Callback::Play, std::move(fn)); }
    Self& OnUpdate(std::function<void()> fn) { return On(TweenOps::Callback::Update, std::move(fn)); }
    Self& OnStepComplete(std::function<void()> fn) { return On(TweenOps::Callback::StepComplete, std::move(fn)); }
    Self& OnComplete(std::function<void()> fn) { return On(TweenOps::Callback::Complete, std::move(fn)); }
    Self& OnRewind(std::function<void()> fn) { return On(TweenOps::Callback::Rewind, std::move(fn)); }
    Self& OnKill(std::function<void()> fn) { return On(TweenOps::Callback::Kill, std::move(fn)); }

    // Controls. On a tween inside a sequence they are refused with a warning (its sequence drives it).
    void Play() { TweenOps::Play(id_); }
    void Pause() { TweenOps::Pause(id_); }
    void TogglePause() { TweenOps::TogglePause(id_); }
    void PlayForward() { TweenOps::PlayForward(id_); }
    void PlayBackwards() { TweenOps::PlayBackwards(id_); }
    // Back to the start values and playing forward (the delay again when includeDelay).
    void Restart(bool includeDelay = true) { TweenOps::Restart(id_, includeDelay); }
    // Back to the start values, paused.
    void Rewind(bool includeDelay = true) { TweenOps::Rewind(id_, includeDelay); }
    // To the end of the last loop, then the complete (and, with auto-kill, kill) callbacks. Callbacks
    // of the items passed on the way run only withCallbacks. Does nothing to a tween looping forever.
    void Complete(bool withCallbacks = false) { TweenOps::Complete(id_, withCallbacks); }
    // Killed where it stands, or first sent to its end when complete is true. Fires kill.
    void Kill(bool complete = false) { TweenOps::Kill(id_, complete); }
    // Jumps to `position` seconds (loops included, delay not), paused unless andPlay.
    void Goto(double position, bool andPlay = false) { TweenOps::Goto(id_, position, andPlay); }

protected:
    TweenId id_;

private:
    Self& self() { return static_cast<Self&>(*this); }
    Self& Apply(TweenOps::Setting what, double value) {
        TweenOps::Set(id_, what, value);
        return self();
    }
    Self& On(TweenOps::Callback which, std::function<void()> fn) {
        TweenOps::SetCallback(id_, which, std::move(fn));
        return self();
    }
};

template <class A, class B>
bool operator==(const TweenHandle<A>& a, const TweenHandle<B>& b) { return a.Id() == b.Id(); }
