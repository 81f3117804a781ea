// Internal to the tween engine (not for game code): one pooled tween or sequence as the engine
// stores it, and the value plumbing of the tween kinds ("plugs").
//
// Time model. A slot plays `loops` plays of `duration` seconds. `loop` is the current play and
// `pos` the time within it, in [0, duration]. The timeline position of a play is `pos`, mirrored
// (duration - pos) in the odd plays of a yoyo. A leaf tween turns its timeline position into eased
// progress and writes its value; a sequence moves its items to its timeline position.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/tween/TweenHandle.h"

// What a leaf tween reads and writes.
enum class TweenPlug : uint8_t {
    None,  // a sequence
    Float, Vector3, Color, Quaternion,  // through a getter and a setter
    Position, LocalPosition, PositionAxis, LocalPositionAxis,
    Rotation, LocalRotation,            // quaternions, the shortest way
    RotationEuler, LocalRotationEuler,  // Euler angles interpolated: beyond 360
    Scale, ScaleAxis,
    Jump, LocalJump,
    MaterialColor, MaterialAlpha,
    LightIntensity,
    FloatField,  // a float written in place (target points at it)
};

// An object a tween lives and dies with.
struct TweenLink {
    std::shared_ptr<LifeToken> life;
    const Object* object = nullptr;  // a scene object or component: dead from its Destroy call on
    const Object* holder = nullptr;  // a component's scene object, likewise
    bool Dead() const {
        if (!life->alive) return true;
        return (object && object->IsDestroying()) || (holder && holder->IsDestroying());
    }
};

namespace TweenFlag {
enum : uint32_t {
    Alive = 1u << 0,
    Seq = 1u << 1,  // a sequence
    Started = 1u << 2,      // start values read (leaf) or items sorted (sequence)
    Playing = 1u << 3,
    Backwards = 1u << 4,
    Done = 1u << 5,         // at the end of its last play
    Nested = 1u << 6,       // an item of a sequence
    AutoKill = 1u << 7,
    Relative = 1u << 8,
    Unscaled = 1u << 9,
    Fresh = 1u << 10,       // nothing of the current play applied yet (items at 0 still to fire)
    Busy = 1u << 11,        // its update is running (controls that jump wait for its end)
    DelayDone = 1u << 12,
    PlayPending = 1u << 13, // the play callback is due in the first update
    Dirty = 1u << 14,       // a leaf whose value must be written
    Snapping = 1u << 15,
    LinksGathered = 1u << 16,
    Linked = 1u << 17,      // has links to watch
};
}

enum class TweenPending : uint8_t { None, Complete, CompleteWithCallbacks, KillComplete, Restart, Rewind, Goto };

struct TweenSlot;

// What one walk along the plays did: plays ended, and whether it reached the end of the last play
// (going forward) or the very start (going backwards).
struct WalkResult {
    int steps = 0;
    bool end = false;
    bool start = false;
};

struct TweenHot;

struct SequenceItem {
    double start = 0;  // where it was placed; the child's own delay comes on top
    TweenSlot* child = nullptr;
    TweenHot* hot = nullptr;  // the child's per-frame fields
};

struct SequenceCallback {
    double at = 0;
    std::function<void()> fn;
};

// What every update reads and writes, kept in a dense array beside the slots (one entry per
// slot, same index), so that the per-frame walk over many tweens streams through memory instead
// of visiting a scattered slot several cache lines long.
struct TweenHot {
    double pos = 0;
    double duration = 0;
    double delay = 0;
    void* target = nullptr;  // the Transform, Material, Light or float of a shortcut
    uint32_t flags = 0;
    uint32_t generation = 1;
    int32_t firstFrame = 0;  // first frame whose update advances it
    float timeScale = 1;
    int32_t loops = 1;  // total plays; -1 forever
    int32_t loop = 0;
    float from[4] = {}, to[4] = {};
    Ease ease = Ease::OutQuad;
    TweenPlug plug = TweenPlug::None;
    LoopType loopType = LoopType::Restart;
    uint8_t callbackMask = 0;  // bit per TweenOps::Callback that is set
    uint8_t axis = 0;

    bool Has(uint32_t f) const { return (flags & f) != 0; }
    // Every play; infinity when looping forever.
    double Span() const { return loops < 0 ? std::numeric_limits<double>::infinity() : duration * loops; }
    // Linear progress at the current position; the mirrored plays of a yoyo run backwards.
    float Progress() const {
        bool mirrored = loopType == LoopType::Yoyo && (loop & 1);
        if (duration <= 0) return mirrored ? 0.f : 1.f;
        return static_cast<float>((mirrored ? duration - pos : pos) / duration);
    }
    // The single value of a one-component tween at eased progress e (exactly the end at e = 1).
    float Mix(float e) const { return e == 1.f ? to[0] : from[0] + (to[0] - from[0]) * e; }
};

struct TweenSlot {
    explicit TweenSlot(TweenHot& h) : hot(&h) {}
    TweenSlot(const TweenSlot&) = delete;
    TweenSlot& operator=(const TweenSlot&) = delete;

    // The per-frame fields live in the dense array; the setter sits right after the pointer to
    // them, so that a float tween through a setter reads one line of its slot.
    TweenHot* const hot;
    std::variant<std::monostate, std::function<void(float)>, std::function<void(::Vector3)>,
                 std::function<void(::Color)>, std::function<void(::Quaternion)>>
        setter;
    // Names for the fields of this slot's entry in the dense array.
    uint32_t& flags = hot->flags;
    uint32_t& generation = hot->generation;
    int32_t& firstFrame = hot->firstFrame;
    float& timeScale = hot->timeScale;
    double& pos = hot->pos;
    double& duration = hot->duration;
    int32_t& loops = hot->loops;
    int32_t& loop = hot->loop;
    Ease& ease = hot->ease;
    TweenPlug& plug = hot->plug;
    LoopType& loopType = hot->loopType;
    uint8_t& callbackMask = hot->callbackMask;
    uint8_t& axis = hot->axis;
    float (&from)[4] = hot->from;
    float (&to)[4] = hot->to;
    void*& target = hot->target;
    double& delay = hot->delay;

    TweenPending pending = TweenPending::None;
    std::vector<TweenLink> links;

    // The rest.
    double delayElapsed = 0;
    double pendingPosition = 0;
    bool pendingFlag = false;
    float jumpPower = 0;
    int32_t jumps = 1;
    std::variant<std::monostate, std::function<float()>, std::function<::Vector3()>, std::function<::Color()>,
                 std::function<::Quaternion()>>
        getter;
    std::string property;
    TweenSlot* parent = nullptr;
    uint32_t index = 0;
    std::function<void()> callbacks[static_cast<int>(TweenOps::Callback::Count)];

    // Sequences: tween items and callbacks, each sorted by position when the sequence starts.
    std::vector<SequenceItem> items;
    std::vector<SequenceCallback> calls;
    double lastStart = 0;  // start of the item placed last, for Join

    bool Has(uint32_t f) const { return (flags & f) != 0; }
    bool IsSequence() const { return Has(TweenFlag::Seq); }
    double Span() const { return hot->Span(); }
    double FullPos() const { return loop * duration + pos; }
    // Timeline position at time p of the current play.
    double Timeline(double p) const {
        return loopType == LoopType::Yoyo && (loop & 1) ? duration - p : p;
    }
};

// Plugs: read the start value (and make a relative end absolute), and write the value at the
// current position.
void ReadTweenStart(TweenSlot& s);
void WriteTweenValue(TweenHot& h, TweenSlot& s);
