// An animator controller: the asset behind an animator. Parameters (float, int, bool, trigger) and
// layers; each layer is a state machine of states (a clip played at a speed) and transitions
// between them, taken when their conditions on the parameters hold.
//
// Transitions switch at once: `duration` is kept as content but no crossfade is blended, the
// target state simply starts. One transition at most is taken per layer and frame; transitions
// from any state are tried first, then those from the current state, each in list order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

struct AnimatorParameter {
    SALON_STRUCT(AnimatorParameter)
    // Read from content by name ("Float", "Int", "Bool", "Trigger") or number.
    enum class Kind { Float = 0, Int = 1, Bool = 2, Trigger = 3 };
    std::string name;
    Kind type = Kind::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If / IfNot test a bool (If also a trigger); Greater, Less test an int or float against the
// threshold; Equals, NotEqual an int (a float within 1e-6).
struct AnimatorCondition {
    SALON_STRUCT(AnimatorCondition)
    enum class Mode { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };
    Mode mode = Mode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorTransition {
    SALON_STRUCT(AnimatorTransition)
    bool fromAnyState = false;
    std::string from;  // the source state's name, unless fromAnyState
    std::string to;
    // All must hold; the triggers among them are consumed when the transition is taken.
    std::vector<AnimatorCondition> conditions;
    // With an exit time the transition also waits until the state's normalized time reaches
    // exitTime (1 = the end of the clip's first play). Without one it needs a condition.
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    // Whether a transition from any state may restart the state it leads to.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    SALON_STRUCT(AnimatorState)
    std::string name;
    float speed = 1;
    AnimationClip clip;
};

struct AnimatorLayer {
    SALON_STRUCT(AnimatorLayer)
    std::string name = "Base Layer";
    std::string defaultState;  // "" starts in the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
};

class AnimatorController : public Object {
    SALON_TYPE(AnimatorController)
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    // Index, or -1.
    int FindParameter(std::string_view parameterName) const;
    int FindState(int layer, std::string_view stateName) const;
    // The state a layer starts in: its default state, or its first; -1 for a layer without states.
    int DefaultState(int layer) const;

    // What is wrong with the data, one message per problem: states named twice, transitions to or
    // from unknown states, conditions on missing parameters or not fitting their kind, transitions
    // that could never or would always fire, clips of no length that loop, keys out of order.
    std::vector<std::string> Check() const;
    // Logs Check's messages the first time it is called for this controller.
    void ReportProblemsOnce() const;

private:
    mutable bool reported_ = false;
};
