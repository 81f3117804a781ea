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

struct SequenceItem {
    double start = 0;  // where it was placed; the child's own delay comes on top
    TweenSlot* child = nullptr;
};

struct SequenceCallback {
    double at = 0;
    std::function<void()> fn;
};

struct TweenSlot {
    // Read by every update.
    uint32_t flags = 0;
    uint32_t generation = 1;
    int32_t firstFrame = 0;  // first frame whose update advances it
    float timeScale = 1;
    double pos = 0;
    double duration = 0;
    int32_t loops = 1;  // total plays; -1 forever
    int32_t loop = 0;
    Ease ease = Ease::OutQuad;
    TweenPlug plug = TweenPlug::None;
    LoopType loopType = LoopType::Restart;
    uint8_t axis = 0;
    uint8_t callbackMask = 0;  // bit per TweenOps::Callback that is set
    TweenPending pending = TweenPending::None;
    float from[4] = {}, to[4] = {};
    void* target = nullptr;  // the Transform, Material or Light of a shortcut
    std::variant<std::monostate, std::function<void(float)>, std::function<void(::Vector3)>,
                 std::function<void(::Color)>, std::function<void(::Quaternion)>>
        setter;
    std::vector<TweenLink> links;

    // The rest.
    double delay = 0, delayElapsed = 0;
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
    double Span() const;      // every play; infinity when looping forever
    double FullPos() const { return loop * duration + pos; }
    // Timeline position at time p of the current play.
    double Timeline(double p) const {
        return loopType == LoopType::Yoyo && (loop & 1) ? duration - p : p;
    }
};

// Plugs: read the start value (and make a relative end absolute), and write the value at the
// current position.
void ReadTweenStart(TweenSlot& s);
void WriteTweenValue(TweenSlot& s);
