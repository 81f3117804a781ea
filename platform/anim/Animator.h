// The animator: plays the state machine of an animator controller on its scene object. Each frame
// (in the animators phase, by the scaled frame time times `speed` times the state's speed) it takes
// at most one transition per layer, advances the current state, writes the state's curves and fires
// the clip's events that play passed.
//
// Timing: what is asked before the animators phase of a frame (Play, parameters) takes effect in
// that frame, and a state entered then advances by that frame's full time, so an event at 0.5 s
// of a state played between frames fires in the 30th frame of 1/60 s. An event at time t fires
// once each time play reaches t (within 1e-9 s); a looping state fires its events every loop;
// events at the very start of a state fire in its first frame.
//
// An event calls the operation named by it on every component of the animator's object whose type
// has that operation, in component order; when none has it, one line says so.
//
// When the object becomes inactive the animator forgets its state and parameters (unless
// `keepAnimatorStateOnDisable`); it starts again from the default states with default values.
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/AnimatorController.h"
#include "platform/object/Component.h"

struct BoundName;

class Animator : public Component {
    SALON_TYPE(Animator)
public:
    enum class UpdateMode { Normal = 0, UnscaledTime = 1 };

    Animator();
    ~Animator() override;

    Ref<AnimatorController> runtimeAnimatorController;
    float speed = 1;
    UpdateMode updateMode = UpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;

    // Without a time: starts the state from its beginning, unless it is the current state and still
    // playing (a looping state, or one not yet at its end), which then simply continues. With a
    // normalized time: (re)starts the state there. Layer -1 is the first layer that has the state.
    // An unknown state or layer is one log line and changes nothing.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    // Transitions are instant switches: the same as playing the state from its start.
    void CrossFade(std::string_view stateName, float duration, int layer = -1);

    // Parameters by name. An unknown name, or one of another kind, is one log line and changes
    // nothing; a getter then answers 0 or false. GetBool also reads a trigger (set, not yet consumed).
    void SetTrigger(std::string_view parameterName);
    void ResetTrigger(std::string_view parameterName);
    void SetBool(std::string_view parameterName, bool value);
    bool GetBool(std::string_view parameterName);
    void SetInteger(std::string_view parameterName, int value);
    int GetInteger(std::string_view parameterName);
    void SetFloat(std::string_view parameterName, float value);
    float GetFloat(std::string_view parameterName);

    bool HasState(int layer, std::string_view stateName) const;
    int layerCount() const;
    // The current state's name ("" without a controller or state).
    const std::string& GetCurrentStateName(int layer = 0);
    bool IsInState(std::string_view stateName, int layer = 0);
    // Time in the current state over its clip's length: 0.5 halfway through the first play,
    // 2.25 a quarter into the third loop.
    float GetCurrentStateNormalizedTime(int layer = 0);

    // Rebuilds the run-time state from the controller (defaults, default states, curve targets):
    // after the controller's data or the animated hierarchy changed.
    void Rebind();
    // One step of `dt` seconds; the animator service calls it in the animators phase.
    void Advance(float dt);

    void Awake() override;
    void OnDisable() override;

    // The names its controller binds on this object: animation events (received by the object's
    // components) and animated properties that bind to nothing (see BoundName.h).
    void BoundNamesOf(std::vector<BoundName>& out) const;

private:
    struct Runtime;
    bool EnsureRuntime();
    // A parameter of `kind` by name, or null after logging why not.
    struct ParamValue;
    ParamValue* Param(std::string_view parameterName, AnimatorParameter::Kind kind, const char* call);
    void Enter(int layer, int state, double startTime);
    void TryTransitions(int layer);
    void ApplyCurves(int layer);
    // False when an event changed what is being played (state, controller, activity).
    bool FireEvents(int layer, double from, double to, bool fromInclusive);
    void CallEvent(const std::string& functionName, const std::string& stateName);
    std::string Who() const;

    std::unique_ptr<Runtime> rt_;
    uint64_t epoch_ = 0;  // bumped whenever rt_ is rebuilt or dropped
};
