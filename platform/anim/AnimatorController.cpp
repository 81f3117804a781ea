/*
 * Registers the stored field names of the controller's data types, finds parameters and states by
 * name, and checks the data for mistakes. The data refers to parameters and states by name; the
 * Find methods turn a name into an index by a linear scan, the first match winning. Check tests
 * references through those same lookups, and ReportProblemsOnce sends its messages to the error
 * log.
 */
#include "platform/anim/AnimatorController.h"

#include <array>
#include <cmath>

#include "platform/anim/NamedEnumCodec.h"
#include "platform/base/Log.h"
#include "platform/object/Reflect.h"

namespace {
// A name's position is its enumerator's value: the codec casts the index it finds, so "Trigger" at
// index 3 loads as Kind::Trigger. Reordering this list or the enum alone would change what stored
// content means.
constexpr std::array<const char*, 4> kKindNames{"Float", "Int", "Bool", "Trigger"};
constexpr std::array<const char*, 6> kModeNames{"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
}  // namespace

// Both specializations must stand before the registrations below: C++ wants them declared before
// the first use that would instantiate the general template.
template <>
struct FieldCodec<AnimatorParameter::Kind> : NamedEnumCodec<AnimatorParameter::Kind, kKindNames> {};
template <>
struct FieldCodec<AnimatorCondition::Mode> : NamedEnumCodec<AnimatorCondition::Mode, kModeNames> {};

SALON_REGISTER(AnimatorParameter, void) {
    t.Field("name", &AnimatorParameter::name);
    t.Field("type", &AnimatorParameter::type);
    t.Field("defaultFloat", &AnimatorParameter::defaultFloat);
    t.Field("defaultInt", &AnimatorParameter::defaultInt);
    t.Field("defaultBool", &AnimatorParameter::defaultBool);
}

SALON_REGISTER(AnimatorCondition, void) {
    t.Field("mode", &AnimatorCondition::mode);
    t.Field("parameter", &AnimatorCondition::parameter);
    t.Field("threshold", &AnimatorCondition::threshold);
}

// `from` and `to` hold state names, not indexes, so reordering a layer's states leaves its
// transitions intact, while renaming a state means changing them too.
SALON_REGISTER(AnimatorTransition, void) {
    t.Field("fromAnyState", &AnimatorTransition::fromAnyState);
    t.Field("from", &AnimatorTransition::from);
    t.Field("to", &AnimatorTransition::to);
    t.Field("conditions", &AnimatorTransition::conditions);
    t.Field("hasExitTime", &AnimatorTransition::hasExitTime);
    t.Field("exitTime", &AnimatorTransition::exitTime);
    t.Field("duration", &AnimatorTransition::duration);
    t.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

SALON_REGISTER(AnimatorState, void) {
    t.Field("name", &AnimatorState::name);
    t.Field("speed", &AnimatorState::speed);
    t.Field("clip", &AnimatorState::clip);
}

SALON_REGISTER(AnimatorLayer, void) {
    t.Field("name", &AnimatorLayer::name);
    t.Field("defaultState", &AnimatorLayer::defaultState);
    t.Field("states", &AnimatorLayer::states);
    t.Field("transitions", &AnimatorLayer::transitions);
}

SALON_REGISTER(AnimatorController, void) {
    t.Field("parameters", &AnimatorController::parameters);
    t.Field("layers", &AnimatorController::layers);
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view stateName) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::DefaultState(int layer) const {
    // The test for no states must come before the next line, which would otherwise answer 0 for an
    // empty layer, an index that does not exist.
    if (layer < 0 || layer >= static_cast<int>(layers.size()) || layers[layer].states.empty()) return -1;
    if (layers[layer].defaultState.empty()) return 0;
    // A default name that no state bears gives -1, with no fallback to the first state.
    return FindState(layer, layers[layer].defaultState);
}

namespace {
// Decides whether a mode can test a parameter of this kind: Greater on a Bool or IfNot on a
// Trigger is refused, while Equals on a Float passes.
bool ModeFits(AnimatorParameter::Kind kind, AnimatorCondition::Mode mode) {
    using K = AnimatorParameter::Kind;
    using M = AnimatorCondition::Mode;
    switch (kind) {
        case K::Trigger: return mode == M::If;
        case K::Bool: return mode == M::If || mode == M::IfNot;
        case K::Int:
        case K::Float: return mode != M::If && mode != M::IfNot;
    }
    return false;
}
}  // namespace

std::vector<std::string> AnimatorController::Check() const {
    std::vector<std::string> out;
    const std::string me = "animator controller '" + name + "'";
    // Each entry is compared only with earlier ones, so it never matches itself. A name used twice
    // gives one message, but used three times it gives three, for the pairs (1,0), (2,0) and
    // (2,1).
    for (size_t p = 0; p < parameters.size(); ++p)
        for (size_t q = 0; q < p; ++q)
            if (parameters[p].name == parameters[q].name) out.push_back(me + ": parameter \"" + parameters[p].name + "\" is declared twice");
    for (size_t l = 0; l < layers.size(); ++l) {
        const AnimatorLayer& layer = layers[l];
        const std::string where = me + ", layer '" + layer.name + "'";
        if (!layer.defaultState.empty() && FindState(static_cast<int>(l), layer.defaultState) < 0)
            out.push_back(where + ": the default state \"" + layer.defaultState + "\" does not exist");
        for (size_t s = 0; s < layer.states.size(); ++s) {
            const AnimatorState& st = layer.states[s];
            for (size_t q = 0; q < s; ++q)
                if (layer.states[q].name == st.name) out.push_back(where + ": state \"" + st.name + "\" is declared twice");
            const std::string sw = where + ", state \"" + st.name + "\"";
            if (st.clip.length <= 0 && st.clip.loop) out.push_back(sw + ": a clip of no length cannot loop; it plays once");
            if (st.speed < 0) out.push_back(sw + ": speed " + std::to_string(st.speed) + " is negative; the state does not advance");
            // Equal neighbouring times pass; only a step backwards counts, and the break limits it
            // to one message per curve. Key times 0, 0.5, 0.3, 0.2 are reported once, at k = 2.
            for (const AnimationCurveBinding& c : st.clip.curves)
                for (size_t k = 1; k < c.curve.keys.size(); ++k)
                    if (c.curve.keys[k].time < c.curve.keys[k - 1].time) {
                        out.push_back(sw + ": the keys of curve \"" + c.property + "\" are not in time order");
                        break;
                    }
        }
        for (size_t t = 0; t < layer.transitions.size(); ++t) {
            const AnimatorTransition& tr = layer.transitions[t];
            const std::string tw = where + ", transition " + std::to_string(t) + " (" +
                                   (tr.fromAnyState ? std::string("any state") : "\"" + tr.from + "\"") + " -> \"" + tr.to + "\")";
            if (!tr.fromAnyState && FindState(static_cast<int>(l), tr.from) < 0) out.push_back(tw + ": the source state does not exist");
            if (FindState(static_cast<int>(l), tr.to) < 0) out.push_back(tw + ": the target state does not exist");
            if (!tr.hasExitTime && tr.conditions.empty())
                out.push_back(tw + ": it has neither an exit time nor a condition, so it is never taken");
            for (const AnimatorCondition& c : tr.conditions) {
                int p = FindParameter(c.parameter);
                // Must be tested before ModeFits, because -1 is no index into `parameters`.
                if (p < 0) {
                    out.push_back(tw + ": the condition's parameter \"" + c.parameter + "\" does not exist");
                } else if (!ModeFits(parameters[p].type, c.mode)) {
                    // Both enum values must lie inside the name tables; for loaded values the
                    // codec sees to that, taking only listed names and whole numbers below the
                    // table's size.
                    out.push_back(tw + ": the condition " + kModeNames[static_cast<size_t>(c.mode)] + " does not fit the " +
                                  kKindNames[static_cast<size_t>(parameters[p].type)] + " parameter \"" + c.parameter + "\"");
                }
            }
        }
    }
    return out;
}

void AnimatorController::ReportProblemsOnce() const {
    if (reported_) return;
    // The flag stays set, so mistakes brought in by later changes to the data are not logged;
    // Check can still be called directly.
    reported_ = true;
    for (const std::string& m : Check()) Log::Error(m);
}
