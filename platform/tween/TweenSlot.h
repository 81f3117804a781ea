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

#include "platform/math/Math.h"
#include "platform/object/Object.h"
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
    Waiting = 1u << 18,     // made recently: its first frame (TweenRest::firstFrame) may not have come yet
    Calls = 1u << 19,       // a sequence with callbacks on its timeline
    QuietKnown = 1u << 20,  // a sequence whose TweenRest::quiet holds its next callback ahead
    // A started sequence whose items have only moved forward in play since it was armed (at its
    // start, or back at 0 with no nested sequence started) and whose items start in the order of
    // its list (TweenEngine::StartsInOrder): its first TweenHot::itemsDone items
    // are finished for good, and every item the timeline has not reached stands still.
    ItemsArmed = 1u << 21,
    Yoyo = 1u << 22,        // its loopType is Yoyo: the odd plays run mirrored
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
    // Where it was placed; once the sequence has started, where the child begins to play (its
    // own delay added then, when nothing can move it any more).
    double start = 0;
    TweenSlot* child = nullptr;
    TweenHot* hot = nullptr;  // the child's per-frame fields
};

// What the per-frame walk of a started sequence reads of an item besides the item's own entry:
// where it begins to play and that entry. A started sequence keeps one lane per item, sorted
// like its `items`, four to a cache line in a pooled block (TweenEngine::TakeLaneBlock), so that
// moving an item touches its lane's quarter line and its own entry and nothing else.
struct ItemLane {
    double start = 0;
    TweenHot* hot = nullptr;
};
static_assert(sizeof(ItemLane) == 16);

struct SequenceCallback {
    double at = 0;
    std::function<void()> fn;
};

// What every update reads and writes, one cache line per slot in a dense array beside the slots
// (same index), so that the per-frame walk over many tweens streams through memory instead of
// visiting a scattered slot several cache lines long. A one-float tween inside a play needs
// nothing else. Values hold their first component here and the others in TweenRest.
struct alignas(64) TweenHot {
    double pos = 0;
    double duration = 0;
    double rate = 0;  // 1 / duration (0 when the duration is 0), set when it starts
    // The Transform, Material, Light or float of a shortcut; a sequence's lanes (ItemLane) once
    // it has started (its item list cannot change from then on); a tween through a getter and a
    // setter points at its setter (TweenSetter), only so that the update can fetch it ahead.
    void* target = nullptr;
    uint32_t flags = 0;
    uint32_t generation = 1;
    float timeScale = 1;
    int32_t loop = 0;
    union {
        float from0 = 0;     // a leaf's start value (its first component)
        uint32_t itemCount;  // a started sequence's items
    };
    union {
        float to0 = 0;       // a leaf's end value (its first component)
        uint32_t itemsDone;  // a started sequence's items finished for good, while ItemsArmed
    };
    Ease ease = Ease::OutQuad;
    TweenPlug plug = TweenPlug::None;
    LoopType loopType = LoopType::Restart;
    uint8_t callbackMask = 0;  // bit per TweenOps::Callback that is set
    uint8_t axis = 0;
    TweenPending pending = TweenPending::None;  // a control that waits for the end of its update

    bool Has(uint32_t f) const { return (flags & f) != 0; }
    // Linear progress at the current position; the mirrored plays of a yoyo run backwards.
    float Progress() const {
        bool mirrored = loopType == LoopType::Yoyo && (loop & 1);
        if (duration <= 0) return mirrored ? 0.f : 1.f;
        return static_cast<float>((mirrored ? duration - pos : pos) * rate);
    }
    // The same inside a play that is not mirrored (no Yoyo flag) and has a duration: the per-frame
    // path of a lean leaf, which the flags already keep out of yoyos and empty plays.
    float PlainProgress() const { return static_cast<float>(pos * rate); }
    // The single value of a one-component tween at eased progress e (exactly the end at e = 1).
    float Mix(float e) const { return e == 1.f ? to0 : from0 + (to0 - from0) * e; }
};

// The rest of the dense fields: what a play's boundaries, a delay, the first frame and values of
// more than one component read. One line per slot, in a second array of the same chunk.
struct alignas(64) TweenRest {
    float from[3] = {}, to[3] = {};  // components 1..3 of the start and end values
    double delay = 0;
    double delayElapsed = 0;
    double quiet = 0;    // a sequence's next callback ahead on its timeline, while QuietKnown
    int32_t loops = 1;   // total plays; -1 forever
    int32_t firstFrame = 0;  // first frame whose update advances it
};
static_assert(sizeof(TweenHot) == 64 && sizeof(TweenRest) == 64);

// Slots per chunk of the pool. A chunk keeps its TweenHot array and its TweenRest array back to
// back, so an entry's rest lies one array further on (TweenEngine::Chunk).
constexpr uint32_t kTweenChunk = 1024;
inline TweenRest& RestOf(TweenHot& h) {
    return *reinterpret_cast<TweenRest*>(reinterpret_cast<char*>(&h) + kTweenChunk * sizeof(TweenHot));
}

// The function a tween through a getter and a setter writes with. Kept in a third dense array of
// the chunk (same index), so that the per-frame walk over float tweens through setters reads the
// setters one after another rather than one line of each scattered slot.
using TweenSetter = std::variant<std::monostate, std::function<void(float)>, std::function<void(::Vector3)>,
                                 std::function<void(::Color)>, std::function<void(::Quaternion)>>;

struct TweenSlot {
    TweenSlot(TweenHot& h, TweenRest& r, TweenSetter& set) : hot(&h), rest(&r), setter(set) {}
    TweenSlot(const TweenSlot&) = delete;
    TweenSlot& operator=(const TweenSlot&) = delete;

    // The per-frame fields live in the dense arrays.
    TweenHot* const hot;
    TweenRest* const rest;
    TweenSetter& setter;
    // Names for the fields of this slot's dense entries.
    uint32_t& flags = hot->flags;
    uint32_t& generation = hot->generation;
    float& timeScale = hot->timeScale;
    double& pos = hot->pos;
    double& duration = hot->duration;
    int32_t& loop = hot->loop;
    Ease& ease = hot->ease;
    TweenPlug& plug = hot->plug;
    LoopType& loopType = hot->loopType;
    uint8_t& callbackMask = hot->callbackMask;
    uint8_t& axis = hot->axis;
    void*& target = hot->target;
    TweenPending& pending = hot->pending;
    int32_t& loops = rest->loops;
    int32_t& firstFrame = rest->firstFrame;
    double& delay = rest->delay;
    double& delayElapsed = rest->delayElapsed;

    std::vector<TweenLink> links;

    // The rest.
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
    // A started sequence's lanes, one per item of `items` in the same order: in the engine's
    // pooled block, or in `longLanes` when there are more than a block holds (null then).
    ItemLane* pooledLanes = nullptr;
    uint8_t pooledClass = 0;
    std::vector<ItemLane> longLanes;

    bool Has(uint32_t f) const { return (flags & f) != 0; }
    bool IsSequence() const { return Has(TweenFlag::Seq); }
    // Every play; infinity when looping forever.
    double Span() const { return loops < 0 ? std::numeric_limits<double>::infinity() : duration * loops; }
    // The start and end values, all four components (those a kind does not use are 0).
    void From(float (&v)[4]) const { v[0] = hot->from0, v[1] = rest->from[0], v[2] = rest->from[1], v[3] = rest->from[2]; }
    void To(float (&v)[4]) const { v[0] = hot->to0, v[1] = rest->to[0], v[2] = rest->to[1], v[3] = rest->to[2]; }
    void SetFrom(const float (&v)[4]) { hot->from0 = v[0], rest->from[0] = v[1], rest->from[1] = v[2], rest->from[2] = v[3]; }
    void SetTo(const float* v, int n) {
        for (int i = 0; i < 4; ++i) (i == 0 ? hot->to0 : rest->to[i - 1]) = i < n ? v[i] : 0.f;
    }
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
