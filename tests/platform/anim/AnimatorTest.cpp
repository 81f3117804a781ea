// The animator: events at their frames, parameter-driven transitions, curves, and bad requests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/object/Reflect.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Material.h"
#include "platform/scene/Resources.h"
#include "platform/ui/CanvasGroup.h"
#include "support/Harness.h"

namespace {
// Records the frame of every operation the animation calls.
class CutRecorder : public Component {
    SALON_TYPE(CutRecorder)
public:
    // Each entry pairs the operation's name with the world's frameCount at the moment of the call,
    // so a test can compare it with a count taken just before Play.
    std::vector<std::pair<std::string, int>> calls;
    void Record(const char* what) { calls.emplace_back(what, world()->frameCount); }
    void ChangeFaceInCutting() { Record("ChangeFaceInCutting"); }
    void CutHair() { Record("CutHair"); }
    void Tick() { Record("Tick"); }
    int Count(const std::string& what) const {
        int n = 0;
        for (auto& c : calls) n += c.first == what;
        return n;
    }
};

// A second receiver of the same operation on the same object.
class CutListener : public Component {
    SALON_TYPE(CutListener)
public:
    // A plain count is enough here: it only has to show that an event also reached this second
    // component, and how often.
    int cuts = 0;
    void CutHair() { ++cuts; }
};

}  // namespace

// The strings given to t.Method are the names that clip events carry. Both test components
// register "CutHair", so one event of that name has two receivers on the same object. Renaming one
// here without changing the events would leave them without their receiver.
SALON_REGISTER_AS(CutRecorder, Component, "AnimTestCutRecorder") {
    t.Method("ChangeFaceInCutting", &CutRecorder::ChangeFaceInCutting);
    t.Method("CutHair", &CutRecorder::CutHair);
    t.Method("Tick", &CutRecorder::Tick);
}
SALON_REGISTER_AS(CutListener, Component, "AnimTestCutListener") { t.Method("CutHair", &CutListener::CutHair); }

namespace {
AnimatorState State(std::string name, float length, bool loop = false) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip.length = length;
    s.clip.loop = loop;
    return s;
}

// Only a Bool gets its starting value through this helper. The other kinds keep whatever
// AnimatorParameter starts with.
AnimatorParameter Param(std::string name, AnimatorParameter::Kind kind, bool defaultBool = false) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = kind;
    p.defaultBool = defaultBool;
    return p;
}

// An empty from means the transition may start in any state.
AnimatorTransition Transition(std::string from, std::string to, std::vector<AnimatorCondition> conditions) {
    AnimatorTransition t;
    // This has to be read before from is moved on the next line. A moved-from string has no
    // guaranteed content, so testing it afterwards could turn an ordinary transition into an
    // any-state one.
    t.fromAnyState = from.empty();
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    return t;
}

// The scissors' controller: an idle state and a one-second "CutHair" with two events.
struct ScissorRig {
    Harness h;
    // The animator is given the address of this member, so tests edit rig.controller itself after
    // construction, and the rig has to stay where it was built.
    AnimatorController controller;
    // These three pointers refer to objects made through the harness's world. The rig never
    // deletes them.
    GameObject* go = nullptr;
    Animator* animator = nullptr;
    CutRecorder* recorder = nullptr;

    // By default the events lie at a quarter and a half of the one-second clip. A test that needs
    // others passes its own list, as the one for a missing receiver does.
    explicit ScissorRig(std::vector<AnimationEvent> cutEvents = {{0.25f, "ChangeFaceInCutting"}, {0.5f, "CutHair"}}) {
        controller.name = "Scissor";
        AnimatorLayer layer;
        // Idle goes in first and no defaultState is named. The tests rely on the animator resting
        // here whenever nothing else has been played.
        layer.states.push_back(State("Idle", 1, true));
        AnimatorState cut = State("CutHair", 1);
        cut.clip.events = std::move(cutEvents);
        // push_back copies, so the events have to be in the clip before this line. The same holds
        // for the layer when it goes into the controller; later changes must go through
        // controller.layers[0].
        layer.states.push_back(cut);
        AnimatorTransition back = Transition("CutHair", "Idle", {});
        // The transition has no conditions, so the exit time is what holds it back: the cut plays
        // out before the animator returns to Idle.
        back.hasExitTime = true;
        layer.transitions.push_back(back);
        controller.layers.push_back(layer);
        go = h.world().CreateGameObject("Scissor");
        recorder = go->AddComponent<CutRecorder>();
        animator = go->AddComponent<Animator>();
        animator->runtimeAnimatorController = &controller;
    }
    // Frames come back in call order with repeats kept, so comparing the result with a list checks
    // both when an operation ran and that it did not run once too often.
    std::vector<int> FramesOf(const std::string& what) const {
        std::vector<int> out;
        for (auto& c : recorder->calls)
            if (c.first == what) out.push_back(c.second);
        return out;
    }
};
}  // namespace

TEST(Animator, CutStateCallsItsTwoEventsAtTheirFramesOnEveryReceiver) {
    ScissorRig rig;
    auto* listener = rig.go->AddComponent<CutListener>();
    rig.h.Frames(3);
    // The count is taken before Play, so the expected frames are offsets from the call and do not
    // depend on how many frames ran earlier.
    int played = rig.h.world().frameCount;
    rig.animator->Play("CutHair");
    // No frame has run since Play, so the new state must be visible as soon as the call returns.
    EXPECT_EQ(rig.animator->GetCurrentStateName(), "CutHair");
    // 120 frames are two seconds, twice the clip's length: room for the return to Idle, and for an
    // event fired a second time to show up.
    rig.h.Frames(120);
    // 0.25 s and 0.5 s at 1/60 s: the 15th and the 30th frame after the call, once each.
    EXPECT_EQ(rig.FramesOf("ChangeFaceInCutting"), std::vector<int>{played + 15});
    EXPECT_EQ(rig.FramesOf("CutHair"), std::vector<int>{played + 30});
    EXPECT_EQ(listener->cuts, 1);
    // The exit-time transition brought it back to idle; playing again cuts again.
    EXPECT_EQ(rig.animator->GetCurrentStateName(), "Idle");
    rig.animator->Play("CutHair");
    // 30 frames are 0.5 s, just enough to reach the cut event of the new run and bring the total
    // to two.
    rig.h.Frames(30);
    EXPECT_EQ(rig.recorder->Count("CutHair"), 2);
}

TEST(Animator, PlayContinuesARunningStateAndRestartsAFinishedOne) {
    ScissorRig rig;
    rig.controller.layers[0].transitions.clear();  // CutHair stays at its end
    rig.animator->Play("CutHair");
    // 20 frames are 0.33 s: past the event at 0.25 s and short of the one at 0.5 s.
    rig.h.Frames(20);
    rig.animator->Play("CutHair");  // still running: continues
    // If the second Play continued the state, 20 + 10 frames reach 0.5 s and the cut fires. Had it
    // restarted, the clip would stand at only 0.17 s and the count would still be zero.
    rig.h.Frames(10);
    EXPECT_EQ(rig.recorder->Count("CutHair"), 1);
    EXPECT_EQ(rig.recorder->Count("ChangeFaceInCutting"), 1);
    // Together with the 30 frames before, this makes 1.5 s, past the end of the one-second clip.
    // With the transitions cleared, the state is still CutHair.
    rig.h.Frames(60);
    rig.animator->Play("CutHair");  // at its end: starts over
    rig.h.Frames(30);
    EXPECT_EQ(rig.recorder->Count("CutHair"), 2);
    // With a time, it restarts even while running.
    rig.animator->Play("CutHair", 0, 0.f);
    // The clip stood at 0.5 s when it was played again. Only a real restart passes the cut event
    // once more; continuing would run from 0.5 s to 1 s without meeting it.
    rig.h.Frames(30);
    EXPECT_EQ(rig.recorder->Count("CutHair"), 3);
}

TEST(Animator, LoopingStateFiresItsEventsEveryLoop) {
    ScissorRig rig;
    AnimatorState tick = State("Tick", 0.5f, true);
    // The events are listed out of time order, the later one first, and each must still fire at
    // its own time.
    tick.clip.events = {{0.25f, "Tick"}, {0.f, "ChangeFaceInCutting"}};
    rig.controller.layers[0].states.push_back(tick);
    int start = rig.h.world().frameCount;
    rig.animator->Play("Tick");
    rig.h.Frames(120);
    // The loop lasts 0.5 s, or 30 frames, and the event sits 15 frames into it: 15, 45, 75 and
    // 105.
    EXPECT_EQ(rig.FramesOf("Tick"), (std::vector<int>{start + 15, start + 45, start + 75, start + 105}));
    // An event at the start fires on entry and at every wrap (0.5 s, 1 s, 1.5 s, 2 s).
    EXPECT_EQ(rig.FramesOf("ChangeFaceInCutting"), (std::vector<int>{start + 1, start + 30, start + 60, start + 90, start + 120}));
    // Normalized time counts finished loops and does not wrap back to zero: 2 s divided by a 0.5 s
    // clip gives 4.
    EXPECT_NEAR(rig.animator->GetCurrentStateNormalizedTime(), 4.0, 1e-4);
}

TEST(Animator, EventWithoutReceiverIsOneLogLine) {
    ScissorRig rig({{0.1f, "NobodyHasThis"}});
    // Lines logged while the rig was being set up must not count towards the single line expected
    // below.
    Log::ClearCapture();
    rig.animator->Play("CutHair");
    // The event time of 0.1 s falls on about the sixth frame. The remaining frames would reveal a
    // message repeated on every frame.
    rig.h.Frames(60);
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find("\"NobodyHasThis\""), std::string::npos) << Log::Captured()[0].text;
}

TEST(Animator, TriggerTransitionFiresOnceAndConsumesTheTrigger) {
    Harness h;
    AnimatorController c;
    AnimatorLayer layer;
    layer.states = {State("Idle", 1, true), State("Action", 1, true)};
    // While in Idle, both this transition and the any-state one below match the same trigger. The
    // trigger must still end up consumed after a single move to Action.
    layer.transitions.push_back(Transition("Idle", "Action", {{AnimatorCondition::Mode::If, "ActionTrigger", 0}}));
    // The numbered-action pattern: any state goes to Action on the trigger (not onto itself).
    layer.transitions.push_back(Transition("", "Action", {{AnimatorCondition::Mode::If, "ActionTrigger", 0}}));
    c.layers.push_back(layer);
    // No condition reads "Blend" or "Action"; they show that plain values survive a transition
    // that clears the trigger. The Int parameter "Action" and the state "Action" share only their
    // name.
    c.parameters = {Param("ActionTrigger", AnimatorParameter::Kind::Trigger), Param("Blend", AnimatorParameter::Kind::Float),
                    Param("Action", AnimatorParameter::Kind::Int)};
    auto* a = h.world().CreateGameObject("Npc")->AddComponent<Animator>();
    a->runtimeAnimatorController = &c;
    h.Frames(1);
    a->SetFloat("Blend", 1);
    a->SetTrigger("ActionTrigger");
    // The integer is set after the trigger and is still in place when the transition happens,
    // because conditions are evaluated in the next frame and not inside SetTrigger.
    a->SetInteger("Action", 3);
    EXPECT_TRUE(a->GetBool("ActionTrigger"));
    EXPECT_EQ(a->GetCurrentStateName(), "Idle") << "nothing moves before the animators phase";
    h.Frames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Action");
    EXPECT_FALSE(a->GetBool("ActionTrigger")) << "consumed by the transition";
    EXPECT_EQ(a->GetInteger("Action"), 3);
    EXPECT_FLOAT_EQ(a->GetFloat("Blend"), 1);
    // A trigger reset before the phase is never seen.
    a->Play("Idle");
    a->SetTrigger("ActionTrigger");
    a->ResetTrigger("ActionTrigger");
    // A trigger that was still set would move the animator to Action in the first of these frames
    // through either transition.
    h.Frames(2);
    EXPECT_EQ(a->GetCurrentStateName(), "Idle");
}

TEST(Animator, BoolAndNumberConditionsDriveTransitions) {
    using M = AnimatorCondition::Mode;
    Harness h;
    AnimatorController c;
    AnimatorLayer layer;
    layer.defaultState = "Show";
    layer.states = {State("Show", 0.5f), State("Hide", 0.5f), State("Fast", 1, true)};
    // Show and Hide follow one bool in opposite directions, so exactly one of the two conditions
    // holds at any time. The any-state transition to Fast has two conditions, and both must be
    // met.
    layer.transitions = {Transition("Show", "Hide", {{M::IfNot, "isShow", 0}}), Transition("Hide", "Show", {{M::If, "isShow", 0}}),
                         Transition("", "Fast", {{M::Greater, "speed", 2}, {M::Equals, "mode", 1}})};
    c.layers.push_back(layer);
    c.parameters = {Param("isShow", AnimatorParameter::Kind::Bool, true), Param("speed", AnimatorParameter::Kind::Float),
                    Param("mode", AnimatorParameter::Kind::Int)};
    auto* a = h.world().CreateGameObject("MainMenu")->AddComponent<Animator>();
    a->runtimeAnimatorController = &c;
    // isShow starts as true through its default, so the IfNot transition out of Show must stay
    // quiet.
    h.Frames(5);
    EXPECT_EQ(a->GetCurrentStateName(), "Show");
    a->SetBool("isShow", false);
    h.Frames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Hide");
    h.Frames(5);
    EXPECT_EQ(a->GetCurrentStateName(), "Hide") << "the bool holds; the state is not re-entered";
    a->SetBool("isShow", true);
    h.Frames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Show");

    struct Case {
        float speed;
        int mode;
        bool fast;
    };
    // A speed of 2 is not greater than 2, so the first case stays in Show even though mode
    // matches. The second passes on speed but fails on mode, and only the third meets both
    // conditions.
    for (Case k : {Case{2.f, 1, false}, Case{2.5f, 0, false}, Case{2.5f, 1, true}}) {
        // Each case starts from Show again, and the new parameter values are in place before the
        // frame that evaluates them.
        a->Play("Show");
        a->SetFloat("speed", k.speed);
        a->SetInteger("mode", k.mode);
        h.Frames(1);
        EXPECT_EQ(a->IsInState("Fast"), k.fast) << "speed " << k.speed << " mode " << k.mode;
    }
}

TEST(Animator, UnknownStatesAndParametersAreOneLineAndChangeNothing) {
    ScissorRig rig;
    rig.controller.parameters = {Param("isShow", AnimatorParameter::Kind::Bool, true)};
    // The parameter list was filled after the controller had been assigned, so the animator is
    // bound again and starts with isShow at its default of true.
    rig.animator->Rebind();
    // Ten frames bring the Idle clip to about 0.17 of its length. With a time other than zero, a
    // bad request that restarted the state would be noticed.
    rig.h.Frames(10);
    float before = rig.animator->GetCurrentStateNormalizedTime();
    struct Case {
        const char* what;
        std::function<void(Animator&)> call;
        const char* fragment;
    };
    const Case cases[] = {
        {"unknown state", [](Animator& a) { a.Play("Cut"); }, "no state \"Cut\""},
        {"unknown layer", [](Animator& a) { a.Play("CutHair", 3); }, "no layer 3"},
        {"unknown parameter", [](Animator& a) { a.SetBool("isShown", false); }, "\"isShown\" does not exist"},
        {"wrong kind", [](Animator& a) { a.SetTrigger("isShow"); }, "is a Bool, not a Trigger"},
    };
    // No frame runs inside this loop, so after every bad call the state, its time and the
    // parameter must be exactly what they were before the first one.
    for (const Case& k : cases) {
        Log::ClearCapture();
        k.call(*rig.animator);
        ASSERT_EQ(Log::Captured().size(), 1u) << k.what;
        EXPECT_NE(Log::Captured()[0].text.find(k.fragment), std::string::npos) << Log::Captured()[0].text;
        EXPECT_EQ(rig.animator->GetCurrentStateName(), "Idle") << k.what;
        EXPECT_FLOAT_EQ(rig.animator->GetCurrentStateNormalizedTime(), before) << k.what;
        EXPECT_TRUE(rig.animator->GetBool("isShow")) << k.what;
    }
    // Reading an unknown parameter yields zero.
    EXPECT_EQ(rig.animator->GetInteger("nothing"), 0);
}

TEST(Animator, CurvesDriveTransformFieldsAndTheRenderersOwnMaterial) {
    Harness h;
    AnimatorController c;
    AnimatorLayer layer;
    AnimatorState s = State("Pop", 1);
    auto curve = [](std::string path, std::string property, float a, float b) {
        AnimationCurveBinding cb;
        cb.path = std::move(path);
        cb.property = std::move(property);
        // The keys lie at 0 s and 1 s, the whole length of the clip, so half a second in each
        // property should stand midway between a and b.
        cb.curve.keys = {{0, a}, {1, b}};
        return cb;
    };
    // An empty path means the animator's own object, and "Model" is its child. "Nowhere" matches
    // nothing, and must cost one message without stopping the other curves.
    s.clip.curves = {curve("", "localPosition.y", 0, 2),        curve("Model", "localScale.x", 1, 3),
                     curve("Model", "localScale.z", 1, 5),      curve("", "CanvasGroup.alpha", 1, 0),
                     curve("Model", "material._Color.a", 1, 0), curve("Nowhere", "localScale.x", 0, 1)};
    layer.states.push_back(s);
    c.layers.push_back(layer);
    Material shared;
    GameObject* go = h.world().CreateGameObject("Door");
    auto* group = go->AddComponent<CanvasGroup>();
    GameObject* model = go->CreateChild("Model");
    // The y scale of 7 differs from every value the curves write, so a change to that axis would
    // be seen.
    model->transform()->SetLocalScale({1, 7, 1});
    auto* renderer = model->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(&shared);
    auto* a = go->AddComponent<Animator>();
    Log::ClearCapture();
    a->runtimeAnimatorController = &c;
    // The hierarchy and its components are already in place here. Rebind looks up the paths at
    // once, so the message about the missing one is there before any frame has run.
    a->Rebind();
    EXPECT_TRUE(h.Logged("no object at path \"Nowhere\""));
    // 30 frames are 0.5 s, the middle of every curve: y from 0 to 2 gives 1, scale x from 1 to 3
    // gives 2, scale z from 1 to 5 gives 3, and both alphas give 0.5.
    h.Frames(30);
    EXPECT_NEAR(go->transform()->localPosition().y, 1, 1e-4);
    Vector3 scale = model->transform()->localScale();
    EXPECT_NEAR(scale.x, 2, 1e-4);
    EXPECT_NEAR(scale.y, 7, 1e-4) << "an axis without a curve is left alone";
    EXPECT_NEAR(scale.z, 3, 1e-4);
    EXPECT_NEAR(group->alpha, 0.5, 1e-4);
    EXPECT_NEAR(renderer->material()->color().a, 0.5, 1e-4);
    EXPECT_EQ(shared.color().a, 1) << "the renderer's own instance fades, not the shared asset";
    // This makes 1.5 s in total, beyond the end of a clip that does not loop.
    h.Frames(60);
    EXPECT_NEAR(go->transform()->localPosition().y, 2, 1e-4) << "held at the end";
    EXPECT_NEAR(group->alpha, 0, 1e-4);
}

TEST(Animator, DeactivationForgetsStateAndParametersUnlessKept) {
    for (bool keep : {false, true}) {
        ScissorRig rig;
        rig.controller.parameters = {Param("isShow", AnimatorParameter::Kind::Bool, true)};
        rig.animator->keepAnimatorStateOnDisable = keep;
        rig.animator->Rebind();
        rig.animator->Play("CutHair");
        rig.animator->SetBool("isShow", false);
        // 0.17 s into the cut, before the first event at 0.25 s, so nothing has been recorded when
        // the object is switched off.
        rig.h.Frames(10);
        rig.go->SetActive(false);
        rig.h.Frames(60);  // an inactive animator does not advance
        rig.go->SetActive(true);
        // Checked before another frame runs: reactivation alone already decides between the kept
        // state and the default one.
        EXPECT_EQ(rig.animator->GetCurrentStateName(), keep ? "CutHair" : "Idle") << keep;
        // The value was set to false and its default is true, so a kept animator reads false and a
        // reset one reads true.
        EXPECT_EQ(rig.animator->GetBool("isShow"), !keep) << keep;
        // A kept cut goes on from frame 10 and reaches its event at frame 30, so it is recorded
        // once. A reset animator is in Idle, which has no events.
        rig.h.Frames(20);
        EXPECT_EQ(rig.recorder->Count("CutHair"), keep ? 1 : 0) << keep;
    }
}

TEST(Animator, ControllerProblemsAreReportedOnce) {
    Harness h;
    AnimatorController c;
    c.name = "Broken";
    AnimatorLayer layer;
    layer.states = {State("A", 1), State("A", 1)};
    // This one transition causes two problems: its target "B" does not exist, and Greater cannot
    // be applied to a Bool.
    layer.transitions = {Transition("A", "B", {{AnimatorCondition::Mode::Greater, "flag", 0}})};
    c.layers.push_back(layer);
    c.parameters = {Param("flag", AnimatorParameter::Kind::Bool)};
    std::vector<std::string> problems = c.Check();
    // The checks below also fix the order of the list: repeated states first, then the
    // transition's target, then its condition.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("\"A\" is declared twice"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("target state does not exist"), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("Greater does not fit the Bool parameter \"flag\""), std::string::npos) << problems[2];
    Log::ClearCapture();
    // Two animators share the controller, yet the three problems are logged three times in all,
    // not six. The direct call to Check above does not use up that one report.
    for (const char* n : {"One", "Two"}) h.world().CreateGameObject(n)->AddComponent<Animator>()->runtimeAnimatorController = &c;
    h.Frames(2);
    EXPECT_EQ(Log::Captured().size(), 3u);
}

TEST(Animator, ControllerReadsFromContentWithNamedKindsAndModes) {
    Harness h;
    const char* text = R"({
        "parameters": [{"name": "isShow", "type": "Bool", "defaultBool": true}, {"name": "go", "type": "Trigger"}],
        "layers": [{
            "defaultState": "Show",
            "states": [
                {"name": "Hide", "clip": {"length": 0.5, "events": [{"time": 0.5, "functionName": "CutHair"}]}},
                {"name": "Show", "speed": 2, "clip": {"length": 0.5, "loop": true,
                    "curves": [{"property": "localScale.y", "curve": {"keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 2}]}}]}}
            ],
            "transitions": [{"from": "Show", "to": "Hide", "conditions": [{"mode": "IfNot", "parameter": "isShow"}]}]
        }]
    })";
    JsonValue v;
    std::string err;
    ASSERT_TRUE(ParseJson(text, v, err)) << err;
    AnimatorController c;
    // The file name set here is what loading errors start with. The same context is used again for
    // the faulty text further down.
    LoadContext ctx;
    ctx.file = "Anim/MainMenu.json";
    ASSERT_TRUE(LoadFields(AnimatorController::StaticType(), &c, v, ctx)) << ctx.errors;
    EXPECT_TRUE(c.Check().empty());
    ASSERT_EQ(c.parameters.size(), 2u);
    EXPECT_EQ(c.parameters[1].type, AnimatorParameter::Kind::Trigger);
    EXPECT_EQ(c.layers[0].transitions[0].conditions[0].mode, AnimatorCondition::Mode::IfNot);
    // The default is an index into the layer's states. "Show" is listed second, so it is 1, and
    // taking the first state would give 0.
    EXPECT_EQ(c.DefaultState(0), 1);
    EXPECT_EQ(c.layers[0].states[1].clip.curves[0].curve.keys.size(), 2u);

    JsonValue bad;
    // The text is valid JSON, so parsing succeeds. The unknown kind "Boolean" is only refused when
    // the fields are loaded.
    ASSERT_TRUE(ParseJson(R"({"parameters": [{"name": "x", "type": "Boolean"}]})", bad, err));
    Log::ClearCapture();
    AnimatorController d;
    EXPECT_FALSE(LoadFields(AnimatorController::StaticType(), &d, bad, ctx));
    EXPECT_TRUE(h.Logged("Anim/MainMenu.json: parameters[0].type: expected one of Float, Int, Bool, Trigger")) << Log::Captured()[0].text;
}

TEST(Animator, ControllerLoadedFromTheResourceStorePlaysItsEvents) {
    Harness h;
    std::string root = h.TempFolder();
    std::filesystem::create_directories(root + "/Anim");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Resources reads it.
    std::ofstream(root + "/Anim/Scissor.json") << R"({"type": "AnimatorController",
        "layers": [{"states": [{"name": "Idle"},
                               {"name": "CutHair", "clip": {"length": 1, "events": [{"time": 0.5, "functionName": "CutHair"}]}}]}]})";
    Resources::SetRoot(root);
    auto* controller = Resources::Load<AnimatorController>("Anim/Scissor");
    ASSERT_NE(controller, nullptr);
    GameObject* go = h.world().CreateGameObject("Scissor");
    auto* recorder = go->AddComponent<CutRecorder>();
    auto* a = go->AddComponent<Animator>();
    a->runtimeAnimatorController = controller;
    // Play follows the assignment directly, so the loaded controller must be usable before the
    // first frame has run.
    a->Play("CutHair");
    h.Frames(30);
    EXPECT_EQ(recorder->Count("CutHair"), 1);
    // The resource root is static state that outlives this test, so it is set again before
    // leaving.
    Resources::SetRoot("");
}

// A finished clip held at its end writes what it wrote before without working it out again: what
// was changed in between (an axis the clip drives, one it leaves alone, a turn) still ends up as a
// fresh write would leave it, and the angles an outside write put on other axes are kept.
TEST(Animator, AClipHeldAtItsEndStillOverridesWhatOthersWrote) {
    Harness h;
    AnimatorController c;
    AnimatorLayer layer;
    AnimatorState s = State("Pop", 0.5f);
    auto curve = [](std::string property, float a, float b) {
        AnimationCurveBinding cb;
        cb.property = std::move(property);
        cb.curve.keys = {{0, a}, {0.5f, b}};
        return cb;
    };
    // The last keys lie at 0.5 s, the end of the clip, so the held values are y = 2, scale x = 1
    // and an angle of 335 about z.
    s.clip.curves = {curve("localPosition.y", 0, 2), curve("localScale.x", 0, 1), curve("localEulerAngles.z", 25, 335)};
    layer.states.push_back(s);
    c.layers.push_back(layer);
    GameObject* go = h.world().CreateGameObject("Blade");
    Transform* t = go->transform();
    auto* a = go->AddComponent<Animator>();
    a->runtimeAnimatorController = &c;
    a->Rebind();
    h.Frames(60);  // well past the end
    ASSERT_NEAR(t->localPosition().y, 2, 1e-5);

    struct Case {
        const char* what;
        void (*disturb)(Transform*);
        Vector3 position, scale;
        float turnX;  // the x angle a frame leaves
    };
    // The cases build on each other: what one leaves on an axis without a curve stays for the
    // next. The third moves x to 4, so every later case expects 4, and the scale of 3 on y and z
    // is still there in the last one. Reordering them means working out the expected values again.
    const Case cases[] = {
        {"nothing changed", [](Transform*) {}, {0, 2, 0}, {1, 1, 1}, 0},
        {"the driven axis moved", [](Transform* t) { t->SetLocalPosition({0, 9, 0}); }, {0, 2, 0}, {1, 1, 1}, 0},
        {"another axis moved", [](Transform* t) { t->SetLocalPosition({4, 9, 0}); }, {4, 2, 0}, {1, 1, 1}, 0},
        {"scaled on both axes", [](Transform* t) { t->SetLocalScale({3, 3, 3}); }, {4, 2, 0}, {1, 3, 3}, 0},
        {"turned about x", [](Transform* t) { t->SetLocalEulerAngles({30, 0, 0}); }, {4, 2, 0}, {1, 3, 3}, 30},
    };
    for (const Case& k : cases) {
        k.disturb(t);
        // One frame is enough for the held clip to put its own axes back: {4, 9, 0} becomes {4, 2,
        // 0}, and a scale of {3, 3, 3} becomes {1, 3, 3}.
        h.Frames(1);
        EXPECT_EQ(t->localPosition(), k.position) << k.what;
        EXPECT_EQ(t->localScale(), k.scale) << k.what;
        Vector3 e = t->localEulerAngles();
        EXPECT_NEAR(e.z, 335, 1e-3) << k.what;
        EXPECT_NEAR(e.x, k.turnX, 1e-3) << k.what << ": an outside turn about x is kept";
        for (int f = 0; f < 3; ++f) {  // held frames after it write the same again, bit for bit
            // The comparison is exact, without a tolerance: turning the rotation into angles and
            // back on every held frame could let rounding errors creep in.
            Quaternion before = t->localRotation();
            Vector3 p = t->localPosition();
            h.Frames(1);
            EXPECT_EQ(t->localRotation(), before) << k.what << ", held frame " << f;
            EXPECT_EQ(t->localPosition(), p) << k.what;
        }
    }
}
