/*
 * Plays a controller's clips on a game object. EnsureRuntime turns the controller's content into
 * run-time state: parameter values, resolved transitions, bound curves and event order. Advance
 * then goes through the layers: it takes at most one transition, moves the state's time on, writes
 * the curves and calls the events. Parameter setters only store values, which TryTransitions reads
 * on the next Advance. Since events can call back into the animator, epoch_ changes whenever the
 * run-time state is built or dropped, and a layer's generation on every Enter, so that code in the
 * middle of a frame can notice.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>

#include "platform/anim/AnimatorService.h"
#include "platform/anim/NamedEnumCodec.h"
#include "platform/anim/RendererMaterial.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Time.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/scene/Material.h"

namespace {
constexpr std::array<const char*, 2> kUpdateModeNames{"Normal", "UnscaledTime"};
}
template <>
struct FieldCodec<Animator::UpdateMode> : NamedEnumCodec<Animator::UpdateMode, kUpdateModeNames> {};

SALON_REGISTER(Animator, Component) {
    t.Field("runtimeAnimatorController", &Animator::runtimeAnimatorController);
    t.Field("speed", &Animator::speed);
    t.Field("updateMode", &Animator::updateMode);
    t.Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
    t.Binds([](const Animator& a, BoundNames& out) { a.BoundNamesOf(out); });
}

namespace {
using Kind = AnimatorParameter::Kind;
using Mode = AnimatorCondition::Mode;

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Float: return "Float";
        case Kind::Int: return "Int";
        case Kind::Bool: return "Bool";
        case Kind::Trigger: return "Trigger";
    }
    return "?";
}

// A looping state fires its events at most this many loops in one frame (a clip far shorter
// than the frame would otherwise call them without end).
constexpr int kMaxLoopsPerFrame = 1000;

// What a bound curve writes to. The order matters to the sort in EnsureRuntime: a state's
// transform curves are written first, then material values, then component fields.
enum class Target { Position, Euler, Scale, MaterialColor, MaterialFloat, Field };
}  // namespace

// The present value of one parameter, at the same index as in the controller's parameter list.
// `kind` decides which one of the members is read.
struct Animator::ParamValue {
    Kind kind = Kind::Bool;
    float f = 0;
    int i = 0;
    bool b = false;  // bools and triggers
};

namespace {
// A condition with its parameter resolved to an index into Runtime::params, so checking it each
// frame needs no lookup by name.
struct Condition {
    int param;
    Mode mode;
    float threshold;
};

// A transition with its states resolved to indices in the layer. `from` is -1 for an any-state
// transition, and toSelf matters only for those. exitTime is read only when `exit` is set, and
// counts plays of the clip: 1.5 is halfway through the second loop.
struct Transition {
    bool any;
    int from;
    int to;
    bool toSelf;
    bool exit;
    float exitTime;
    std::vector<Condition> conditions;
};

// One curve of a clip tied to the thing it writes. `target` tells which of transform, object and
// component is set. `curve` points into the controller's own clip, so the controller's content has
// to stay in place while this exists. The targets are looked up through their Ref at each write,
// and one that gives null is skipped.
struct BoundCurve {
    const AnimationCurve* curve = nullptr;
    Target target = Target::Position;
    int channel = 0;  // x y z / r g b a
    Ref<Transform> transform;
    Ref<GameObject> object;  // material targets
    std::string materialProperty;
    Ref<Component> component;  // field targets
    const FieldInfo* field = nullptr;
    std::unique_ptr<LoadContext> ctx;  // names the curve in the message of a failed write
    // Set after a failed field write. The curve is then left out until the run-time state is built
    // anew.
    bool broken = false;
    // Kept on the group's first curve: the last write of a transform group, as what it read (the
    // value, or the rotation for angles), the clip time, and what that gave. The same two again
    // give the same write again, without the curves or the angle conversions: a finished clip held
    // at its end costs a comparison a frame. The angles written are also what a rotation still as
    // written reads as.
    struct Memo {
        bool valid = false;
        float t = 0;
        Vector3 in, out;            // positions and scales; `out` is also the angles written
        Quaternion rotationIn, rotationOut;
    } memo;

    // Curves writing the same thing sit next to each other, so one read and one write serve them.
    const void* Key() const {
        // The address serves only as an identity to compare and sort by; nothing is read through
        // it.
        switch (target) {
            case Target::Position:
            case Target::Euler:
            case Target::Scale: return transform.Raw();
            case Target::MaterialColor:
            case Target::MaterialFloat: return object.Raw();
            case Target::Field: return component.Raw();
        }
        return nullptr;
    }
    // Colour curves must also share the property, because a group makes one GetColor and one
    // SetColor. Number curves of different properties may share a group, as each makes its own
    // SetFloat.
    bool SameGroup(const BoundCurve& o) const {
        return target == o.target && Key() == o.Key() && (target != Target::MaterialColor || materialProperty == o.materialProperty);
    }
};

// Both ranges are half open, with equal ends meaning none. The curve range indexes
// Runtime::curves, which all states share; the transition range indexes the list of the state's
// own layer.
struct StateRuntime {
    std::vector<int> eventOrder;  // event indices by time
    size_t curveBegin = 0, curveEnd = 0;
    size_t transitionBegin = 0, transitionEnd = 0;  // the layer's transitions from this state
};

struct LayerRuntime {
    // -1 when the layer has no states; Advance then passes over it.
    int state = -1;
    double time = 0;     // seconds played in the state (scaled by the speeds), not wrapped
    bool fresh = true;   // entered since the last advance: events at the entry time still fire
    // Comparing it shows a re-entry of the same state too, which comparing state indices would
    // miss.
    uint64_t generation = 0;  // bumped on every entry
    // Those from any state first, then by the state they leave, each group in content order.
    std::vector<Transition> transitions;
    size_t anyEnd = 0;  // the end of the any-state group
    std::vector<StateRuntime> states;
};

// Accepts exactly one lower-case letter. On failure the output keeps its value.
bool ParseAxis(std::string_view s, int& axis) {
    if (s.size() != 1) return false;
    switch (s[0]) {
        case 'x': axis = 0; return true;
        case 'y': axis = 1; return true;
        case 'z': axis = 2; return true;
    }
    return false;
}

bool ParseChannel(std::string_view s, int& channel) {
    if (s.size() != 1) return false;
    switch (s[0]) {
        case 'r': channel = 0; return true;
        case 'g': channel = 1; return true;
        case 'b': channel = 2; return true;
        case 'a': channel = 3; return true;
    }
    return false;
}

float& Axis(Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Bit for bit (minus zero is not zero, and NaN is itself): what a pure function may be asked again.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
float& Channel(Color& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }

template <class F>
void Guarded(const std::string& what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(what + " failed: " + e.what());
    } catch (...) {
        Log::Error(what + " failed with an unknown exception");
    }
}

// The same, naming what failed only when it fails (an event per frame makes no text).
template <class W, class F>
void GuardedLazy(W&& what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(what() + " failed: " + e.what());
    } catch (...) {
        Log::Error(what() + " failed with an unknown exception");
    }
}
}  // namespace

// All that is derived from one controller for this animator. It is built whole by EnsureRuntime
// and dropped whole. controllerId is what tells a later call whether the state still belongs to
// the assigned controller. `layers` and `params` run parallel to the controller's lists, and
// `curves` holds one contiguous slice for each state.
struct Animator::Runtime {
    const AnimatorController* controller = nullptr;
    int controllerId = 0;
    std::vector<ParamValue> params;
    std::vector<LayerRuntime> layers;
    std::vector<BoundCurve> curves;
};

// Defined below Runtime because destroying a unique_ptr needs the complete type.
Animator::Animator() = default;
Animator::~Animator() = default;

std::string Animator::Who() const { return "animator on '" + (gameObject() ? gameObject()->name : std::string("?")) + "'"; }

// Building here makes curves that cannot be bound show up in the log at once and not on the first
// frame. Without a controller nothing is built, and later calls try again.
void Animator::Awake() {
    if (World* w = world()) w->Service<AnimatorService>().Add(this);
    EnsureRuntime();
}

// Dropping the run-time state loses parameter values, current states and times, so the animator
// starts from its defaults when next used. The epoch moves as well, because an event handler may
// have caused the disabling while FireEvents is still running.
void Animator::OnDisable() {
    if (keepAnimatorStateOnDisable) return;
    rt_.reset();
    ++epoch_;
}

// Looks up all curve targets again, which EnsureRuntime alone does only when the controller
// changes. It is the call to make after objects named by curve paths were added or replaced.
// Parameters and layers go back to their defaults. The epoch is raised here too, since
// EnsureRuntime does not raise it when there is neither a controller nor a state to drop.
void Animator::Rebind() {
    rt_.reset();
    ++epoch_;
    EnsureRuntime();
}

// ---- building the run-time state ----

namespace {
// Binds one curve to what it drives; false (with `why`) when it cannot.
bool BindCurve(const AnimationCurveBinding& c, GameObject* self, BoundCurve& out, std::string& why) {
    GameObject* go = self;
    if (!c.path.empty()) {
        Transform* t = self->transform()->Find(c.path);
        if (!t) {
            why = "no object at path \"" + c.path + "\"";
            return false;
        }
        go = t->gameObject();
    }
    out.curve = &c.curve;
    std::string_view p = c.property;
    // Split at the first dot: "material._Color.a" gives the head "material" and the rest
    // "_Color.a".
    size_t dot = p.find('.');
    if (dot == std::string_view::npos) {
        why = "the property should read \"localPosition.x\", \"material._Color.a\" or \"<Component>.<field>\"";
        return false;
    }
    std::string_view head = p.substr(0, dot), rest = p.substr(dot + 1);
    if (head == "localPosition" || head == "localEulerAngles" || head == "localScale") {
        if (!ParseAxis(rest, out.channel)) {
            why = "the axis should be x, y or z";
            return false;
        }
        out.target = head == "localPosition" ? Target::Position : head == "localEulerAngles" ? Target::Euler : Target::Scale;
        out.transform = go->transform();
        return true;
    }
    if (head == "material") {
        // Only a last part that is exactly r, g, b or a makes this a colour: "_Color.a" becomes
        // property "_Color", channel 3. Anything else, such as "_Glossiness", is taken whole as
        // the name of a number.
        size_t last = rest.rfind('.');
        if (last != std::string_view::npos && ParseChannel(rest.substr(last + 1), out.channel)) {
            out.target = Target::MaterialColor;
            out.materialProperty = std::string(rest.substr(0, last));
        } else {
            out.target = Target::MaterialFloat;
            out.materialProperty = std::string(rest);
        }
        // Reached by "material." and also by "material..a", where the channel parses but no name
        // is left before it.
        if (out.materialProperty.empty()) {
            why = "no material property named";
            return false;
        }
        out.object = go;
        return true;
    }
    const TypeInfo* type = TypeRegistry::Find(head);
    if (!type || type->category != TypeInfo::Category::Component) {
        why = "\"" + std::string(head) + "\" is not a component type";
        return false;
    }
    Component* comp = go->GetComponent(head);
    if (!comp) {
        why = "'" + go->name + "' has no " + type->name;
        return false;
    }
    const FieldInfo* field = type->FindField(rest);
    if (!field) {
        why = type->name + " has no field \"" + std::string(rest) + "\"";
        return false;
    }
    // Whether a field can be animated is judged by saving its present value: it has to come out as
    // a JSON number or bool.
    JsonValue now;
    field->save(comp, now);
    if (!now.IsNumber() && !now.IsBool()) {
        why = "the field " + type->name + "." + std::string(rest) + " is not a number";
        return false;
    }
    out.target = Target::Field;
    out.component = comp;
    out.field = field;
    return true;
}
}  // namespace

// Lists each event of the controller's clips, and those curves with keys that fail to bind,
// together with the reason. It binds into a throwaway BoundCurve, so it works before anything has
// played and leaves rt_ alone.
void Animator::BoundNamesOf(BoundNames& out) const {
    const AnimatorController* c = runtimeAnimatorController.Get();
    GameObject* self = gameObject();
    if (!c || !self) return;
    for (const AnimatorLayer& layer : c->layers)
        for (const AnimatorState& state : layer.states) {
            const std::string where = "runtimeAnimatorController: " + c->name + ", state \"" + state.name + "\"";
            // Every event of the clip is called on the animator's own object.
            for (const AnimationEvent& e : state.clip.events) out.push_back({"animation event", e.functionName, self, where, ""});
            // A curve drives a transform, a material or a component's field: bound here as it is
            // when the state first plays.
            for (const AnimationCurveBinding& cb : state.clip.curves) {
                BoundCurve bound;
                std::string why;
                if (cb.curve.empty() || BindCurve(cb, self, bound, why)) continue;
                out.push_back({"animated property", cb.property, self,
                               where + (cb.path.empty() ? "" : ", curve on \"" + cb.path + "\""), why});
            }
        }
}

// Makes rt_ match the assigned controller and returns whether there is one. When the instance id
// is unchanged it returns at once, so a controller edited in place is not noticed here; Rebind
// picks that up. Otherwise everything is built again, with parameters at their defaults and layers
// at the start of their default state. References into the old rt_ are dead after that.
bool Animator::EnsureRuntime() {
    AnimatorController* c = runtimeAnimatorController.Get();
    if (!c) {
        if (rt_) {
            rt_.reset();
            ++epoch_;
        }
        return false;
    }
    if (rt_ && rt_->controllerId == c->GetInstanceID()) return true;

    c->ReportProblemsOnce();
    ++epoch_;
    rt_ = std::make_unique<Runtime>();
    Runtime& rt = *rt_;
    rt.controller = c;
    rt.controllerId = c->GetInstanceID();
    rt.params.resize(c->parameters.size());
    for (size_t i = 0; i < c->parameters.size(); ++i) {
        const AnimatorParameter& p = c->parameters[i];
        // Only a Bool takes defaultBool; a Trigger starts unset whatever the content says.
        rt.params[i] = ParamValue{p.type, p.defaultFloat, p.defaultInt, p.type == Kind::Bool && p.defaultBool};
    }
    rt.layers.resize(c->layers.size());
    GameObject* self = gameObject();
    for (size_t l = 0; l < c->layers.size(); ++l) {
        const AnimatorLayer& layer = c->layers[l];
        LayerRuntime& lr = rt.layers[l];
        lr.states.resize(layer.states.size());
        for (size_t s = 0; s < layer.states.size(); ++s) {
            const AnimatorState& st = layer.states[s];
            StateRuntime& sr = lr.states[s];
            // Indices are sorted and not the events themselves, which leaves the controller's clip
            // untouched. The stable sort keeps events of equal time in content order.
            for (size_t e = 0; e < st.clip.events.size(); ++e) sr.eventOrder.push_back(static_cast<int>(e));
            std::stable_sort(sr.eventOrder.begin(), sr.eventOrder.end(),
                             [&](int a, int b) { return st.clip.events[a].time < st.clip.events[b].time; });
            sr.curveBegin = rt.curves.size();
            for (const AnimationCurveBinding& cb : st.clip.curves) {
                // A curve without keys would evaluate to 0 and push its property there, so it is
                // left out.
                if (cb.curve.empty() || !self) continue;
                BoundCurve bc;
                std::string why;
                if (!BindCurve(cb, self, bc, why)) {
                    Log::Error(Who() + ", state \"" + st.name + "\": curve \"" + cb.property + "\" is not applied: " + why);
                    continue;
                }
                if (bc.target == Target::Field) {
                    bc.ctx = std::make_unique<LoadContext>();
                    bc.ctx->file = Who() + ", state \"" + st.name + "\", curve \"" + cb.property + "\"";
                }
                rt.curves.push_back(std::move(bc));
            }
            sr.curveEnd = rt.curves.size();
            // Puts curves that write the same thing side by side, since ApplyCurves finds a group
            // by looking at neighbours only. Just this state's slice is sorted, so the ranges of
            // earlier states stay valid. Being stable, it keeps content order inside a group: when
            // two curves drive the same channel, the later one is written last and wins.
            std::stable_sort(rt.curves.begin() + sr.curveBegin, rt.curves.begin() + sr.curveEnd,
                             [](const BoundCurve& a, const BoundCurve& b) {
                                 if (a.target != b.target) return a.target < b.target;
                                 if (a.Key() != b.Key()) return std::less<const void*>()(a.Key(), b.Key());
                                 return a.materialProperty < b.materialProperty;
                             });
        }
        // Transitions the controller's check finds broken are left out.
        for (const AnimatorTransition& tr : layer.transitions) {
            Transition t{tr.fromAnyState, -1, c->FindState(static_cast<int>(l), tr.to), tr.canTransitionToSelf, tr.hasExitTime,
                         tr.exitTime, {}};
            if (!tr.fromAnyState) t.from = c->FindState(static_cast<int>(l), tr.from);
            // Besides known states, a transition needs an exit time or a condition. With neither,
            // nothing would hold it back and it would be taken at its first check.
            bool ok = t.to >= 0 && (t.any || t.from >= 0) && (t.exit || !tr.conditions.empty());
            for (const AnimatorCondition& cond : tr.conditions) {
                int p = c->FindParameter(cond.parameter);
                if (p < 0) {
                    ok = false;
                    break;
                }
                Kind k = c->parameters[p].type;
                // Triggers accept If, bools If and IfNot, numbers the comparisons. `holds` in
                // TryTransitions relies on this: the mode alone decides whether it reads the bool
                // or a number.
                bool fits = k == Kind::Trigger   ? cond.mode == Mode::If
                            : k == Kind::Bool    ? cond.mode == Mode::If || cond.mode == Mode::IfNot
                                                 : cond.mode != Mode::If && cond.mode != Mode::IfNot;
                if (!fits) {
                    ok = false;
                    break;
                }
                t.conditions.push_back({p, cond.mode, cond.threshold});
            }
            if (ok) lr.transitions.push_back(std::move(t));
        }
        // Grouped so that a frame's check reads only the any-state group and the current state's.
        std::stable_sort(lr.transitions.begin(), lr.transitions.end(), [](const Transition& a, const Transition& b) {
            // Any-state transitions sort as -1, ahead of state indices, which start at 0.
            // Stability matters because content order is priority: the first transition that holds
            // is taken.
            return (a.any ? -1 : a.from) < (b.any ? -1 : b.from);
        });
        lr.anyEnd = 0;
        while (lr.anyEnd < lr.transitions.size() && lr.transitions[lr.anyEnd].any) ++lr.anyEnd;
        // Each run of equal `from` becomes the range of that state. A state no transition leaves
        // keeps 0 to 0, which reads as empty.
        for (size_t i = lr.anyEnd, end = i; i < lr.transitions.size(); i = end) {
            while (end < lr.transitions.size() && lr.transitions[end].from == lr.transitions[i].from) ++end;
            StateRuntime& from = lr.states[static_cast<size_t>(lr.transitions[i].from)];
            from.transitionBegin = i;
            from.transitionEnd = end;
        }
        int def = c->DefaultState(static_cast<int>(l));
        if (def < 0 && !layer.states.empty()) def = 0;  // an unknown default state was reported by the check
        lr.state = def;
        lr.time = 0;
        lr.fresh = true;
    }
    return true;
}

// ---- playing ----

void Animator::Enter(int layer, int state, double startTime) {
    LayerRuntime& lr = rt_->layers[layer];
    lr.state = state;
    lr.time = startTime;
    lr.fresh = true;
    ++lr.generation;
}

// Layer -1 searches the layers in order and takes the first that has the state. With kKeepTime a
// state that is already playing goes on undisturbed, unless it has finished, in which case it
// starts over. Any other time enters the state again, even when it is the current one.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!EnsureRuntime()) {
        Log::Warning(Who() + " has no controller: Play(\"" + std::string(stateName) + "\") is ignored");
        return;
    }
    const AnimatorController& c = *rt_->controller;
    int state = -1;
    if (layer == -1) {
        for (int l = 0; l < static_cast<int>(c.layers.size()) && state < 0; ++l)
            if ((state = c.FindState(l, stateName)) >= 0) layer = l;
        if (state < 0) {
            Log::Warning(Who() + ": no state \"" + std::string(stateName) + "\" in any layer; Play is ignored");
            return;
        }
    } else if (layer < 0 || layer >= static_cast<int>(c.layers.size())) {
        Log::Warning(Who() + ": no layer " + std::to_string(layer) + " for Play(\"" + std::string(stateName) + "\"); Play is ignored");
        return;
    } else if ((state = c.FindState(layer, stateName)) < 0) {
        Log::Warning(Who() + ": no state \"" + std::string(stateName) + "\" in layer '" + c.layers[layer].name + "'; Play is ignored");
        return;
    }
    const AnimationClip& clip = c.layers[layer].states[state].clip;
    LayerRuntime& lr = rt_->layers[layer];
    if (normalizedTime == kKeepTime) {
        // A looping clip never finishes. One without length has no end time to reach, so it counts
        // as finished once an Advance has cleared `fresh`.
        bool finished = !clip.loop && (clip.length <= 0 ? !lr.fresh : Time::Reached(lr.time, clip.length));
        if (lr.state == state && !finished) return;
        normalizedTime = 0;
    }
    // 0.5 of a 4 s clip starts at 2 s. Negative times become 0, but times above 1 are kept: 1.5 of
    // a 2 s loop starts at 3 s, in its second round.
    Enter(layer, state, std::max(0.f, normalizedTime) * static_cast<double>(std::max(0.f, clip.length)));
}

void Animator::CrossFade(std::string_view stateName, float duration, int layer) { Play(stateName, layer, 0); }

// Transitions come first, so a parameter set before the frame acts in it, and the state just
// entered already gets this frame's step. Events come after the curves, so a handler sees the
// object as posed for this frame. Layers run in order, and where two drive the same property the
// later layer's value stays.
void Animator::Advance(float dt) {
    // The run-time state as it stands, without the call when it is current (every frame but the first).
    const AnimatorController* c = runtimeAnimatorController.Get();
    if (!(c && rt_ && rt_->controllerId == c->GetInstanceID()) && !EnsureRuntime()) return;
    const uint64_t epoch = epoch_;
    for (size_t l = 0; l < rt_->layers.size(); ++l) {
        LayerRuntime& lr = rt_->layers[l];
        // What a state has nothing of (transitions, curves, events) is not asked for: an idle state
        // only moves its time on.
        if (lr.state >= 0) {
            const StateRuntime& sr = lr.states[static_cast<size_t>(lr.state)];
            if (lr.anyEnd != 0 || sr.transitionBegin != sr.transitionEnd) TryTransitions(static_cast<int>(l));
        }
        if (lr.state < 0) continue;
        // Fetched again, because TryTransitions may have moved the layer to another state.
        const AnimatorState& st = rt_->controller->layers[l].states[lr.state];
        const StateRuntime& sr = lr.states[static_cast<size_t>(lr.state)];
        // With dt 0.1, animator speed 2 and state speed 0.5 the state moves on by 0.1 s.
        double step = static_cast<double>(dt) * speed * st.speed;
        // Written as a negated test so that a NaN step becomes 0 as well.
        if (!(step > 0)) step = 0;  // negative speeds hold the state still
        // The old time and `fresh` are saved before they change, since FireEvents needs both for
        // its window. `fresh` is cleared before any handler runs; clearing it later would undo the
        // mark of a state entered by a handler.
        double from = lr.time;
        bool inclusive = lr.fresh;
        lr.time += step;
        lr.fresh = false;
        if (sr.curveBegin != sr.curveEnd) ApplyCurves(static_cast<int>(l));
        // When an event changes what is playing, the frame ends here and the layers after this one
        // get no step.
        if (!sr.eventOrder.empty() && !FireEvents(static_cast<int>(l), from, lr.time, inclusive)) return;
        if (epoch != epoch_) return;  // what was written rebuilt or dropped the run-time state
    }
}

// Takes the first transition whose exit time and conditions hold, and at most one per call: going
// from A through B to C needs two frames, even when both transitions are ready.
void Animator::TryTransitions(int layer) {
    LayerRuntime& lr = rt_->layers[layer];
    if (lr.state < 0) return;
    const StateRuntime& sr = lr.states[static_cast<size_t>(lr.state)];
    if (lr.anyEnd == 0 && sr.transitionBegin == sr.transitionEnd) return;  // nowhere to go from here
    // The state's progress, read from its clip only when a transition has an exit time.
    double normalized = 0;
    bool haveNormalized = false;
    auto progress = [&] {
        if (!haveNormalized) {
            const AnimationClip& clip = rt_->controller->layers[layer].states[lr.state].clip;
            // Not wrapped: 3 s into a 2 s clip is 1.5. A clip without length counts as 0 until its
            // first Advance and as 1 afterwards, so exit times up to 1 can still be met.
            normalized = clip.length > 0 ? lr.time / clip.length : (lr.fresh ? 0.0 : 1.0);
            haveNormalized = true;
        }
        return normalized;
    };
    auto holds = [&](const Condition& c) {
        const ParamValue& v = rt_->params[c.param];
        switch (c.mode) {
            case Mode::If: return v.b;
            case Mode::IfNot: return !v.b;
            case Mode::Greater: return v.kind == Kind::Int ? v.i > c.threshold : v.f > c.threshold;
            case Mode::Less: return v.kind == Kind::Int ? v.i < c.threshold : v.f < c.threshold;
            // For an Int the threshold is rounded to the nearest whole number, so 2.6 equals 3.
            // Floats are compared with a small tolerance, because computed values seldom match
            // exactly.
            case Mode::Equals: return v.kind == Kind::Int ? v.i == static_cast<int>(std::lround(c.threshold)) : std::fabs(v.f - c.threshold) <= 1e-6f;
            case Mode::NotEqual: return v.kind == Kind::Int ? v.i != static_cast<int>(std::lround(c.threshold)) : std::fabs(v.f - c.threshold) > 1e-6f;
        }
        return false;
    };
    for (int pass = 0; pass < 2; ++pass) {
        // The any-state transitions first, then those from the current state.
        const size_t begin = pass == 0 ? 0 : sr.transitionBegin, end = pass == 0 ? lr.anyEnd : sr.transitionEnd;
        for (size_t i = begin; i < end; ++i) {
            const Transition& t = lr.transitions[i];
            // Without this, an any-state transition whose condition stays true would restart its
            // own target every frame.
            if (t.any && t.to == lr.state && !t.toSelf) continue;
            // Progress keeps growing over the loops, so an exit time of 0.9 holds from 90% of the
            // first loop onwards and not only near the end of each loop.
            if (t.exit && !Time::Reached(progress(), t.exitTime)) continue;
            if (!std::all_of(t.conditions.begin(), t.conditions.end(), holds)) continue;
            // Only the triggers of the transition taken are used up. One that belongs to
            // transitions not taken stays set for later frames.
            for (const Condition& c : t.conditions)
                if (rt_->params[c.param].kind == Kind::Trigger) rt_->params[c.param].b = false;
            Enter(layer, t.to, 0);
            // Has to leave here: the layer is in a new state, while `sr` still describes the old
            // one.
            return;
        }
    }
}

// Writes the current state's curves at its current time, group by group. For transforms and
// colours the present value is read first and only the channels with a curve are replaced, so
// animating x alone leaves y and z as they are.
void Animator::ApplyCurves(int layer) {
    const LayerRuntime& lr = rt_->layers[layer];
    const AnimationClip& clip = rt_->controller->layers[layer].states[lr.state].clip;
    const StateRuntime& sr = lr.states[lr.state];
    if (sr.curveBegin == sr.curveEnd) return;  // a state without curves (an idle loop) has no clip time to work out
    // At 5 s a looping 2 s clip is read at 1 s, and one that does not loop stays at its end, 2 s.
    // The wrap is done in double before narrowing, so a loop that has run for hours keeps its
    // precision.
    float t = clip.length <= 0 ? 0.f
              : clip.loop  ? static_cast<float>(std::fmod(lr.time, static_cast<double>(clip.length)))
                           : static_cast<float>(std::min(lr.time, static_cast<double>(clip.length)));
    auto& curves = rt_->curves;
    for (size_t i = sr.curveBegin; i < sr.curveEnd;) {
        size_t end = i + 1;
        while (end < sr.curveEnd && curves[end].SameGroup(curves[i])) ++end;
        BoundCurve& first = curves[i];
        switch (first.target) {
            case Target::Position:
            case Target::Scale: {
                Transform* tr = first.transform.Get();
                if (!tr) break;
                const bool position = first.target == Target::Position;
                const Vector3 in = position ? tr->localPosition() : tr->localScale();
                BoundCurve::Memo& memo = first.memo;
                Vector3 v = in;
                // For a clip held at its end, the first frame turns A into B and the second turns
                // B into B. From the third on the input matches both the memo and its result, and
                // nothing is written.
                if (memo.valid && SameBits(memo.t, t) && SameBits(memo.in, in)) {
                    if (SameBits(in, memo.out)) break;  // it holds what the write would put there
                    v = memo.out;
                } else {
                    for (size_t k = i; k < end; ++k) Axis(v, curves[k].channel) = curves[k].curve->Evaluate(t);
                    memo = {true, t, in, v, {}, {}};
                }
                if (position) tr->SetLocalPosition(v);
                else tr->SetLocalScale(v);
                break;
            }
            case Target::Euler: {
                Transform* tr = first.transform.Get();
                if (!tr) break;
                const Quaternion in = tr->localRotation();
                BoundCurve::Memo& memo = first.memo;
                if (memo.valid && SameBits(memo.t, t) && SameBits(memo.rotationIn, in)) {
                    if (!SameBits(in, memo.rotationOut)) tr->SetLocalEulerAngles(memo.out);
                    break;
                }
                // A rotation this group wrote is read back as the angles it was written from: the
                // same rotation, without a conversion back (and its rounding) every frame.
                Vector3 v = memo.valid && SameBits(memo.rotationOut, in) ? memo.out : tr->localEulerAngles();
                // Several angle triples can describe one rotation. Replacing a single axis in a
                // triple converted back from the rotation could therefore turn the object
                // differently than replacing it in the triple last written.
                for (size_t k = i; k < end; ++k) Axis(v, curves[k].channel) = curves[k].curve->Evaluate(t);
                tr->SetLocalEulerAngles(v);
                // rotationOut is read back from the transform, since that is the value the next
                // frame's localRotation is compared with.
                memo = {true, t, {}, v, in, tr->localRotation()};
                break;
            }
            case Target::MaterialColor: {
                // The material is asked for at each write and not kept, so the values go to
                // whatever material the object has by then.
                Material* m = RendererMaterial::Of(first.object.Get());
                if (!m) break;
                Color c = m->GetColor(first.materialProperty);
                for (size_t k = i; k < end; ++k) Channel(c, curves[k].channel) = curves[k].curve->Evaluate(t);
                m->SetColor(first.materialProperty, c);
                break;
            }
            case Target::MaterialFloat: {
                Material* m = RendererMaterial::Of(first.object.Get());
                if (!m) break;
                for (size_t k = i; k < end; ++k) m->SetFloat(curves[k].materialProperty, curves[k].curve->Evaluate(t));
                break;
            }
            case Target::Field: {
                for (size_t k = i; k < end; ++k) {
                    BoundCurve& b = curves[k];
                    Component* comp = b.component.Get();
                    if (!comp || b.broken) continue;
                    // Reset so that the count below speaks of this write alone.
                    b.ctx->errors = 0;
                    b.field->load(comp, JsonValue::MakeNumber(b.curve->Evaluate(t)), *b.ctx);
                    if (b.ctx->errors > 0) b.broken = true;  // the context said why; once is enough
                }
                break;
            }
        }
        i = end;
    }
}

// Fires the current state's events between `from` and `to` in time order. It returns false when a
// handler changed what is playing, which also makes Advance stop.
bool Animator::FireEvents(int layer, double from, double to, bool fromInclusive) {
    const uint64_t epoch = epoch_;
    const uint64_t generation = rt_->layers[layer].generation;
    const AnimatorState& st = rt_->controller->layers[layer].states[rt_->layers[layer].state];
    const AnimationClip& clip = st.clip;
    const std::vector<int>& order = rt_->layers[layer].states[rt_->layers[layer].state].eventOrder;
    if (order.empty()) return true;
    // The window leaves out its start and includes its end, so an event on a frame boundary fires
    // once: one at 0.1 s belongs to the step from 0 to 0.1 and not to the next. A state just
    // entered also takes in its start; otherwise an event at time 0 would not fire on entry.
    auto due = [&](double pos) {
        if (!Time::Reached(to, pos)) return false;
        return fromInclusive ? pos >= from - TimeEpsilon : !Time::Reached(from, pos);
    };
    // Fires one event; false when it changed what is playing, so the rest of the window is dropped.
    auto fire = [&](const AnimationEvent& e) {
        CallEvent(e.functionName, st.name);
        // The epoch has to be compared first: once it has changed, rt_ may be null or rebuilt, and
        // the generation is read through it.
        return epoch == epoch_ && rt_->layers[layer].generation == generation && isActiveAndEnabled() && !IsDestroying() &&
               !gameObject()->IsDestroying();
    };
    // Here event times are compared directly with the time played. That time runs on past the
    // clip's end, so an event placed after the end still fires when reached. A looping clip
    // without length comes this way too, which keeps the divisions below from dividing by zero.
    if (clip.length <= 0 || !clip.loop) {
        for (int e : order)
            if (due(clip.events[e].time) && !fire(clip.events[e])) return false;
        return true;
    }
    const double length = clip.length;
    // Loop k begins at k * length in unwrapped time. For a 0.5 s clip with an event at 0.2 s, the
    // step from 0.9 to 1.3 covers k = 1 and 2: the position 0.7 is already past and 1.2 fires.
    long long k0 = static_cast<long long>(std::floor(from / length));
    // The epsilon brings in the next loop when the step ends a hair short of its start, so that an
    // event at time 0 there is considered.
    long long k1 = static_cast<long long>(std::floor((to + TimeEpsilon) / length));
    // Events beyond the limit are dropped and not made up later, because the layer's time has
    // already moved to `to`.
    k1 = std::min(k1, k0 + kMaxLoopsPerFrame);
    for (long long k = k0; k <= k1; ++k)
        for (int e : order) {
            double pos = static_cast<double>(k) * length + clip.events[e].time;
            if (due(pos) && !fire(clip.events[e])) return false;
        }
    return true;
}

// Calls the operation on every component of the animator's own object that has it, in component
// order; children are not asked.
void Animator::CallEvent(const std::string& functionName, const std::string& stateName) {
    GameObject* go = gameObject();
    bool received = false;
    const auto& comps = go->components();
    // Goes by index and reads the size anew each round, because a handler may add or remove
    // components, and that would invalidate iterators.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        const MethodInfo* m = c->Type() ? c->Type()->FindMethod(functionName) : nullptr;
        if (!m) continue;
        received = true;
        // An exception is logged and stops here, so the components after this one still get the
        // event.
        GuardedLazy([&] { return "animation event \"" + functionName + "\" on " + c->Type()->name + " of '" + go->name + "'"; },
                    [&] { m->call(c); });
    }
    if (!received)
        Log::Warning(Who() + ": animation event \"" + functionName + "\" of state \"" + stateName +
                     "\" has no receiver: no component of the object has that operation");
}

// ---- parameters ----

Animator::ParamValue* Animator::Param(std::string_view parameterName, Kind kind, const char* call) {
    // Builds the state if needed, so parameters can be set before the first Advance.
    if (!EnsureRuntime()) {
        Log::Warning(Who() + " has no controller: " + call + "(\"" + std::string(parameterName) + "\") is ignored");
        return nullptr;
    }
    int p = rt_->controller->FindParameter(parameterName);
    if (p < 0) {
        Log::Warning(Who() + ": parameter \"" + std::string(parameterName) + "\" does not exist (" + call + ")");
        return nullptr;
    }
    ParamValue& v = rt_->params[p];
    // Kinds are not converted: SetFloat on an Int parameter warns and changes nothing.
    if (v.kind != kind) {
        Log::Warning(Who() + ": parameter \"" + std::string(parameterName) + "\" is a " + KindName(v.kind) + ", not a " +
                     KindName(kind) + " (" + call + ")");
        return nullptr;
    }
    // Points into rt_->params, so it is good only until the run-time state is rebuilt or dropped;
    // the callers use it at once.
    return &v;
}

// The trigger stays set until a transition uses it up, ResetTrigger clears it or the run-time
// state is dropped. Setting it twice before that counts as once.
void Animator::SetTrigger(std::string_view n) {
    if (ParamValue* v = Param(n, Kind::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(std::string_view n) {
    if (ParamValue* v = Param(n, Kind::Trigger, "ResetTrigger")) v->b = false;
}
void Animator::SetBool(std::string_view n, bool value) {
    if (ParamValue* v = Param(n, Kind::Bool, "SetBool")) v->b = value;
}
bool Animator::GetBool(std::string_view n) {
    // A trigger reads as a bool too: whether it is set and not yet consumed.
    if (EnsureRuntime()) {
        // Looked up ahead of Param, which would refuse a Trigger here with a warning.
        int p = rt_->controller->FindParameter(n);
        if (p >= 0 && rt_->params[p].kind == Kind::Trigger) return rt_->params[p].b;
    }
    ParamValue* v = Param(n, Kind::Bool, "GetBool");
    return v && v->b;
}
void Animator::SetInteger(std::string_view n, int value) {
    if (ParamValue* v = Param(n, Kind::Int, "SetInteger")) v->i = value;
}
int Animator::GetInteger(std::string_view n) {
    ParamValue* v = Param(n, Kind::Int, "GetInteger");
    return v ? v->i : 0;
}
void Animator::SetFloat(std::string_view n, float value) {
    if (ParamValue* v = Param(n, Kind::Float, "SetFloat")) v->f = value;
}
float Animator::GetFloat(std::string_view n) {
    ParamValue* v = Param(n, Kind::Float, "GetFloat");
    return v ? v->f : 0.f;
}

// ---- queries ----

bool Animator::HasState(int layer, std::string_view stateName) const {
    // Asks the controller directly, so the query builds no run-time state.
    const AnimatorController* c = runtimeAnimatorController.Get();
    return c && c->FindState(layer, stateName) >= 0;
}

int Animator::layerCount() const {
    const AnimatorController* c = runtimeAnimatorController.Get();
    return c ? static_cast<int>(c->layers.size()) : 0;
}

// Returns a reference to the name in the controller, or to a static empty string when there is no
// controller, no such layer or no state in it.
const std::string& Animator::GetCurrentStateName(int layer) {
    static const std::string none;
    if (!EnsureRuntime() || layer < 0 || layer >= static_cast<int>(rt_->layers.size())) return none;
    int s = rt_->layers[layer].state;
    return s < 0 ? none : rt_->controller->layers[layer].states[s].name;
}

bool Animator::IsInState(std::string_view stateName, int layer) {
    const std::string& current = GetCurrentStateName(layer);
    // The empty check keeps a query for "" from matching a layer that plays nothing.
    return !current.empty() && current == stateName;
}

float Animator::GetCurrentStateNormalizedTime(int layer) {
    if (!EnsureRuntime() || layer < 0 || layer >= static_cast<int>(rt_->layers.size())) return 0;
    const LayerRuntime& lr = rt_->layers[layer];
    if (lr.state < 0) return 0;
    float length = rt_->controller->layers[layer].states[lr.state].clip.length;
    // Not wrapped: a looping 2 s clip gives 2.5 after 5 s, and one that does not loop goes on past
    // 1. Without a length it follows the same rule as the exit times in TryTransitions.
    return length > 0 ? static_cast<float>(lr.time / length) : (lr.fresh ? 0.f : 1.f);
}
