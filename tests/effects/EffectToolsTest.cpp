// The effect tools: explosions and light flicker, gradient, fade-out and palette colours, and the
// animator and door helpers, on a headless world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/AnimatorTool.h"
#include "effects/CFXRoot.h"
#include "effects/ExplosionRoot.h"
#include "effects/GradientBlockRoot.h"
#include "effects/ObjectAutoFadeout.h"
#include "effects/RendererColorful.h"
#include "effects/SimpleAnimatorNPC.h"
#include "effects/TransfromAnimation.h"
#include "platform/anim/AnimatorController.h"
#include "platform/object/EventList.h"
#include "platform/object/Random.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "support/Harness.h"

namespace {
// The static outlives each test's world, so the raw pointer handed to renderers stays valid. It is
// shared between tests, so colour changes have to go through a renderer's own material().
Material& SharedWhite() {
    static Material white;  // the template's material asset: every renderer copies it on first use
    return white;
}

GameObject* Block(Harness& h, const std::string& name, Transform* parent = nullptr) {
    GameObject* go = h.world().CreateGameObject(name, parent);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(&SharedWhite());
    return go;
}

// For colours that were blended. Where a colour should be copied unchanged, the tests compare with
// == instead.
bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-6f && std::fabs(a.g - b.g) < 1e-6f && std::fabs(a.b - b.b) < 1e-6f &&
           std::fabs(a.a - b.a) < 1e-6f;
}
}  // namespace

TEST(ExplosionRoot, PiecesJumpToPointsTenBelowTheRootDrawnInOrderLaterChildrenStay) {
    Harness h;
    Random::InitState(77);
    // Seeded like the world's generator, so it replays the same numbers. This holds only while
    // nothing else draws from Random before the explosion.
    RandomSource same(77);
    GameObject* root = h.world().CreateGameObject("Pieces");
    root->transform()->SetPosition({3, 12, -2});
    for (int i = 0; i < 8; ++i) h.world().CreateGameObject("Piece" + std::to_string(i), root->transform());
    auto* ex = root->AddComponent<ExplosionRoot>();
    // The pieces are collected by now, which is why the child created next is not one of them.
    ASSERT_EQ(ex->Children().size(), 8u);
    GameObject* late = h.world().CreateGameObject("Late", root->transform());
    // Switched off first, so that being active afterwards can only come from MakeExplosion.
    root->SetActive(false);
    ex->MakeExplosion();
    EXPECT_TRUE(root->activeSelf());
    h.Seconds(3.0 + 2 * h.step);
    // Per piece: a point in the unit disc (angle, then radius), the radius factor 1..2, the jump
    // height 2..5, in that order; the landing point is the disc point times the factor.
    for (Transform* piece : ex->Children()) {
        float angle = same.Range(0.f, 2.f * Mathf::PI);
        // The square root spreads points evenly over the disc's area: a draw of 0.25 gives radius
        // 0.5, and that inner circle holds a quarter of the area.
        float radius = std::sqrt(same.Range(0.f, 1.f));
        float r = same.Range(1.f, 2.f);
        // The height does not affect the landing point, but it must still be drawn, or the numbers
        // for the next piece would be out of step.
        float j = same.Range(2.f, 5.f);
        EXPECT_GE(j, 2.f);
        Vector3 p = piece->position();
        EXPECT_NEAR(p.y, 12.f - 10.f, 1e-4f) << piece->gameObject()->name;
        EXPECT_NEAR(p.x, 3.f + std::cos(angle) * radius * r, 1e-4f);
        EXPECT_NEAR(p.z, -2.f + std::sin(angle) * radius * r, 1e-4f);
        // The radius is at most 1 and the factor at most 2, so no piece lands more than 2 from the
        // root's axis.
        EXPECT_LE(std::hypot(p.x - 3.f, p.z + 2.f), 2.f + 1e-4f);
    }
    // A child that was not thrown still sits at its parent's position.
    EXPECT_EQ(late->transform()->position(), (Vector3{3, 12, -2}));

    // No children: only the root is switched on.
    GameObject* lone = h.world().CreateGameObject("Lone");
    lone->SetActive(false);
    auto* empty = lone->AddComponent<ExplosionRoot>();
    empty->MakeExplosion();
    EXPECT_TRUE(lone->activeSelf());
    EXPECT_TRUE(empty->Children().empty());
}

TEST(ExplosionRoot, PiecesTakeABoxAndADynamicBodyThenFallAndTakeAColour) {
    Harness h;
    GameObject* root = h.world().CreateGameObject("Pieces");
    root->transform()->SetPosition({0, 5, 0});
    Block(h, "A", root->transform());
    GameObject* b = Block(h, "B", root->transform());
    // Piece A has no body and B already has one, so both the adding and the keeping path are run.
    auto* kept = b->AddComponent<Rigidbody>();
    kept->mass = 3;
    auto* ex = root->AddComponent<ExplosionRoot>();
    // The colour is set before the pieces are released and must reach each of them.
    ex->SetColor(Color::Red());
    ex->MakeExplosionRigidbody();
    for (Transform* piece : ex->Children()) {
        EXPECT_NE(piece->gameObject()->GetComponent<BoxCollider>(), nullptr);
        auto* body = piece->gameObject()->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic);
        EXPECT_TRUE(Near(piece->gameObject()->GetComponent<MeshRenderer>()->material()->color(), Color::Red()));
    }
    EXPECT_EQ(b->GetComponent<Rigidbody>(), kept);  // an existing body is kept, not doubled
    h.Seconds(0.5);
    // With gravity at 9.81, half a second of free fall covers about 1.23, taking a piece from 5 to
    // about 3.77.
    for (Transform* piece : ex->Children()) EXPECT_LT(piece->position().y, 4.f) << piece->gameObject()->name;
}

namespace {
// The root stays inactive until the lamps exist and the settings are filled in, so activation sees
// the finished setup.
struct FlickerRig {
    Harness h;
    CFXRoot* fx = nullptr;
    Light* a = nullptr;
    Light* b = nullptr;
    explicit FlickerRig(int repeat) {
        GameObject* root = h.world().CreateGameObject("Spark");
        root->SetActive(false);
        a = h.world().CreateGameObject("LampA", root->transform())->AddComponent<Light>();
        b = h.world().CreateGameObject("LampB", root->transform())->AddComponent<Light>();
        // Zero lies outside the flicker range 0.5 to 2, so an untouched lamp can be told from one
        // resting at the minimum.
        a->intensity = b->intensity = 0.f;
        fx = root->AddComponent<CFXRoot>();
        fx->lgtType = LightType::Shack;
        fx->lightShackConfig.min = 0.5f;
        fx->lightShackConfig.max = 2.f;
        fx->lightShackConfig.duration = 0.5f;
        fx->lightShackConfig.repeat = repeat;
        root->SetActive(true);
    }
};
}  // namespace

TEST(CFXRoot, LightsFlickerOneAfterAnotherThenBackwardsThenFadeOutWithTheLogLine) {
    FlickerRig rig(2);
    ASSERT_EQ(rig.fx->lights().size(), 2u);
    rig.fx->PlayParticleSystem();  // the first frame after this advances it by a whole step
    // (time into the flicker, A, B): up and down for A, then B; then the same backwards.
    struct Probe { double at; float a, b; };
    // Each ramp takes 0.5 s, so one run over two lamps lasts 2 s. A peaks at 0.5 and is down at
    // 1.0; B peaks at 1.5 and is down at 2.0. The backward run undoes this: B peaks again at 2.5
    // and at 3.0 is back at its starting 0, not at the minimum.
    const Probe probes[] = {
        {0.5, 2.f, 0.f}, {1.0, 0.5f, 0.f}, {1.5, 0.5f, 2.f}, {2.0, 0.5f, 0.5f},
        {2.5, 0.5f, 2.f}, {3.0, 0.5f, 0.f}, {3.5, 2.f, 0.f},
    };
    double done = 0;
    for (const Probe& p : probes) {
        // Probe times count from the start of the flicker, so only the difference to the previous
        // probe is run.
        rig.h.Seconds(p.at - done);
        done = p.at;
        EXPECT_NEAR(rig.a->intensity, p.a, 1e-3f) << "at " << p.at;
        EXPECT_NEAR(rig.b->intensity, p.b, 1e-3f) << "at " << p.at;
    }
    // At 3.5 s A still has its last ramp ahead, so completion must not have been logged yet.
    EXPECT_FALSE(rig.h.Logged("QUESS==>Light Complete"));
    rig.h.Seconds(0.5 + 0.1);  // the last fall back to A's start, then the engine kills it
    EXPECT_TRUE(rig.h.Logged("QUESS==>Light Complete"));
    rig.h.Seconds(0.6);
    EXPECT_NEAR(rig.a->intensity, 0.f, 1e-4f);
    EXPECT_NEAR(rig.b->intensity, 0.f, 1e-4f);
}

TEST(CFXRoot, StopBeforeAnyPlayMakesTheFlickerAndKillsItAtOnceOtherTypesLeaveLightsAlone) {
    FlickerRig rig(-1);
    // Raised to 1, because lamps left at 0 could not show that the fade-out ran.
    rig.a->intensity = rig.b->intensity = 1.f;
    rig.fx->StopParticleSystem();
    // Checked before any frame has run: the line is logged within the stop call itself.
    EXPECT_TRUE(rig.h.Logged("QUESS==>Light Complete"));
    rig.h.Seconds(0.6);
    EXPECT_NEAR(rig.a->intensity, 0.f, 1e-4f);
    EXPECT_NEAR(rig.b->intensity, 0.f, 1e-4f);

    FlickerRig plain(-1);
    // The type changes after activation, so the untouched lamp shows that play and stop go by the
    // type at the time of the call.
    plain.fx->lgtType = LightType::Enhance;
    plain.a->intensity = 1.f;
    plain.fx->PlayParticleSystem();
    plain.fx->StopParticleSystem();
    plain.h.Seconds(1);
    EXPECT_FLOAT_EQ(plain.a->intensity, 1.f);
    EXPECT_FALSE(plain.h.Logged("QUESS==>Light Complete"));
}

TEST(GradientBlockRoot, BlocksAndMarkersFollowTheGradientWithTheLastAtExactlyOne) {
    Harness h;
    Gradient g;
    g.colorKeys = {{Color::Black(), 0.f}, {Color::White(), 1.f}};
    GameObject* wall = h.world().CreateGameObject("Wall");
    // Colouring happens on activation, so the wall stays off until the gradient and both lists are
    // filled.
    wall->SetActive(false);
    auto* root = wall->AddComponent<GradientBlockRoot>();
    root->m_gradient = g;
    for (int i = 0; i < 5; ++i) root->blockList.emplace_back(Block(h, "B" + std::to_string(i))->GetComponent<MeshRenderer>());
    for (int i = 0; i < 3; ++i) {
        GameObject* marker = h.world().CreateGameObject("M" + std::to_string(i));
        marker->AddComponent<Image>();
        marker->AddComponent<TextLabel>();
        root->attchedList.emplace_back(marker->transform());
    }
    wall->SetActive(true);
    // Block i of n takes the gradient at i/(n-1): with five blocks the steps are 0.25, and with
    // the three markers below 0.5.
    const float expected[] = {0.f, 0.25f, 0.5f, 0.75f, 1.f};
    for (int i = 0; i < 5; ++i) {
        Color c = root->blockList[i]->material()->color();
        EXPECT_NEAR(c.r, expected[i], 1e-6f) << "block " << i;
    }
    // Exact equality here, without the tolerance used above: the last block must be evaluated at 1
    // itself, not at a rounded sum of steps.
    EXPECT_EQ(root->blockList[4]->material()->color(), Color::White());
    // Marker labels count from 1 although the list starts at 0.
    const char* labels[] = {"x1", "x2", "x3"};
    const float markerShade[] = {0.f, 0.5f, 1.f};
    for (int i = 0; i < 3; ++i) {
        GameObject* m = root->attchedList[i]->gameObject();
        EXPECT_EQ(m->GetComponent<TextLabel>()->text, labels[i]);
        EXPECT_NEAR(m->GetComponent<Image>()->color.g, markerShade[i], 1e-6f);
    }

    // A lone block ends with the colour at 1.
    GameObject* one = h.world().CreateGameObject("One");
    one->SetActive(false);
    auto* single = one->AddComponent<GradientBlockRoot>();
    single->m_gradient = g;
    single->blockList.emplace_back(Block(h, "Only")->GetComponent<MeshRenderer>());
    one->SetActive(true);
    // For a single block i/(n-1) would be 0/0, so this case has its own answer, the end of the
    // gradient.
    EXPECT_EQ(single->blockList[0]->material()->color(), Color::White());
}

TEST(Gradient, BlendsLinearlyBetweenKeysAndHoldsOutside) {
    Gradient g;
    // Colour and alpha have separate keys. At 0.4 the colour is halfway between 0.2 and 0.6, so
    // half red and half blue, while alpha has fallen from 1 to 0.6 over its own range of 0 to 1.
    g.colorKeys = {{Color::Red(), 0.2f}, {Color::Blue(), 0.6f}};
    g.alphaKeys = {{1.f, 0.f}, {0.f, 1.f}};
    EXPECT_EQ(g.Evaluate(0.f), (Color{1, 0, 0, 1}));
    EXPECT_TRUE(Near(g.Evaluate(0.4f), Color{0.5f, 0, 0.5f, 0.6f}));
    EXPECT_TRUE(Near(g.Evaluate(1.f), Color{0, 0, 1, 0}));
    // With no keys at all the result is opaque white.
    EXPECT_EQ(Gradient{}.Evaluate(0.3f), Color::White());
}

TEST(ObjectAutoFadeout, VisibleForTheDelayClearAtTheEndAndThenDestroyed) {
    Harness h;
    GameObject* debris = h.world().CreateGameObject("Debris");
    debris->SetActive(false);
    Block(h, "Chip", debris->transform());
    Block(h, "Chip2", debris->transform())->GetComponent<MeshRenderer>();
    debris->AddComponent<ObjectAutoFadeout>();
    std::vector<Material*> mats;
    debris->SetActive(true);
    // Collected after activation, so these are the materials being faded. The pointers must not be
    // used once the object is destroyed at the end.
    for (auto* r : debris->GetComponentsInChildren<Renderer>()) mats.push_back(r->material());
    // A Ref turns false when its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> ref(debris);
    // One step short of the 2 s delay: still fully opaque.
    h.Seconds(2.0 - h.step);
    for (Material* m : mats) EXPECT_FLOAT_EQ(m->color().a, 1.f);
    // Now about halfway through the half-second fade. The wait after it takes the total to 2.5 s
    // plus one step, past the end.
    h.Seconds(0.25);
    for (Material* m : mats) {
        EXPECT_GT(m->color().a, 0.f);
        EXPECT_LT(m->color().a, 1.f);
        // Depth writing is off during the fade, otherwise a half-transparent piece would still
        // hide what is drawn behind it.
        EXPECT_EQ(m->GetFloat("_ZWrite"), 0.f);
    }
    ASSERT_TRUE(ref);
    h.Seconds(0.25 + 2 * h.step);
    EXPECT_FALSE(ref);
}

TEST(RendererColorful, ChosenEntryRandomEntryAndLaterRecolour) {
    Harness h;
    // The colour is applied on activation, so key and index are set while the object is off.
    auto make = [&](int index) {
        GameObject* go = Block(h, "Painted");
        go->SetActive(false);
        auto* rc = go->AddComponent<RendererColorful>();
        rc->colorKey = "_Color";
        rc->colorIndex = index;
        go->SetActive(true);
        return rc;
    };
    RendererColorful* fixed = make(3);
    EXPECT_EQ(fixed->GetComponent<MeshRenderer>()->material()->color(), fixed->colors[3]);
    bool differed = false;
    for (int i = 0; i < 20; ++i) {
        // An index of -1 asks for a random entry, and the entry drawn is written back to
        // colorIndex, where the test can read it.
        RendererColorful* r = make(-1);
        ASSERT_GE(r->colorIndex, 0);
        ASSERT_LT(r->colorIndex, 5);
        EXPECT_EQ(r->GetComponent<MeshRenderer>()->material()->color(), r->colors[r->colorIndex]);
        // With five equally likely entries, 20 draws all hitting entry 3 has a chance of about 1
        // in 10 to the 14th, so this does not fail by luck.
        differed |= r->colorIndex != fixed->colorIndex;
    }
    EXPECT_TRUE(differed);
    fixed->SetMaterialColor(0);
    EXPECT_EQ(fixed->GetComponent<MeshRenderer>()->material()->color(), fixed->colors[0]);
    fixed->SetMaterialColor(Color::Green());
    EXPECT_EQ(fixed->GetComponent<MeshRenderer>()->material()->color(), Color::Green());
    fixed->SetMaterialColor(9);  // outside the palette: left as it is
    EXPECT_EQ(fixed->GetComponent<MeshRenderer>()->material()->color(), Color::Green());

    // a content event recolours by index through the operation's int argument; a text that is
    // no whole number is named and calls nothing
    EventList recolour;
    // The entry names its target and operation and carries the argument as text, so "2" has to be
    // converted to an int before the call.
    recolour.entries.push_back({Ref<Object>(fixed), "SetMaterialColor", "2", true});
    recolour.Invoke();
    EXPECT_EQ(fixed->GetComponent<MeshRenderer>()->material()->color(), fixed->colors[2]);
    recolour.entries[0].argument = "two";
    recolour.Invoke();
    // Still entry 2 from the call before, which shows that the unreadable argument did not fall
    // back to index 0.
    EXPECT_EQ(fixed->GetComponent<MeshRenderer>()->material()->color(), fixed->colors[2]);
    EXPECT_TRUE(h.Logged(LogLevel::Warning, "SetMaterialColor: the argument \"two\" is not a whole number"));

    // The default key is another shader's main colour: the material gets that property.
    GameObject* go = Block(h, "Toon");
    // colorKey is left alone here, unlike in make, so the default key is what gets tested.
    go->SetActive(false);
    auto* toon = go->AddComponent<RendererColorful>();
    toon->colorIndex = 1;
    go->SetActive(true);
    EXPECT_EQ(go->GetComponent<MeshRenderer>()->material()->GetColor("_BaseColor"), toon->colors[1]);
}

namespace {
// Builds one layer of three looping states. Idle comes first and is where an animator stays when
// nothing else is asked for. Jump is reached from any state through the trigger "Go".
void Fill(AnimatorController& c) {
    AnimatorLayer layer;
    for (const char* name : {"Idle", "Wave", "Jump"}) {
        AnimatorState s;
        s.name = name;
        s.clip.length = 1;
        s.clip.loop = true;
        layer.states.push_back(s);
    }
    AnimatorTransition toJump;
    toJump.fromAnyState = true;
    toJump.to = "Jump";
    toJump.conditions = {{AnimatorCondition::Mode::If, "Go", 0}};
    layer.transitions.push_back(toJump);
    c.layers.push_back(layer);
    // "Go" serves the transition above; the other three parameters are there for the NPC test, and
    // no transition here reads them.
    for (auto [name, kind] : {std::pair{"Go", AnimatorParameter::Kind::Trigger},
                              std::pair{"ActionTrigger", AnimatorParameter::Kind::Trigger},
                              std::pair{"Blend", AnimatorParameter::Kind::Float},
                              std::pair{"Action", AnimatorParameter::Kind::Int}}) {
        AnimatorParameter p;
        p.name = name;
        p.type = kind;
        c.parameters.push_back(p);
    }
}
}  // namespace

TEST(AnimatorTool, StateWinsOverTriggerAndPlaysAgainOnEachActivation) {
    Harness h;
    AnimatorController controller;
    Fill(controller);
    struct Case { const char* state; const char* trigger; const char* expected; };
    // The first case sets both fields and expects Wave, so the state wins; the second has only the
    // trigger; the third has neither and stays in Idle.
    const Case cases[] = {{"Wave", "Go", "Wave"}, {"", "Go", "Jump"}, {"", "", "Idle"}};
    for (const Case& c : cases) {
        GameObject* go = h.world().CreateGameObject("Npc");
        go->SetActive(false);
        // The animator sits on a child, so the tool has to look below its own object to find it.
        GameObject* body = h.world().CreateGameObject("Body", go->transform());
        body->AddComponent<Animator>()->runtimeAnimatorController = &controller;
        auto* tool = go->AddComponent<AnimatorTool>();
        tool->startState = c.state;
        tool->startTrigger = c.trigger;
        go->SetActive(true);
        h.Frames(2);
        EXPECT_EQ(tool->MyAnim()->GetCurrentStateName(), c.expected) << c.state << "/" << c.trigger;
        // Only a start state is tested for replay, so the trigger and idle cases stop here.
        if (std::string(c.state).empty()) continue;
        EXPECT_TRUE(h.Logged(std::string("Play State ") + c.state));
        // Moved to Idle by hand; without this, Wave after the second activation would prove
        // nothing.
        tool->MyAnim()->Play("Idle");
        h.Frames(1);
        go->SetActive(false);
        go->SetActive(true);
        h.Frames(1);
        EXPECT_EQ(tool->MyAnim()->GetCurrentStateName(), c.expected);
    }
}

TEST(SimpleAnimatorNPC, FirstActivationSetsBlendTriggerAndActionOnce) {
    Harness h;
    AnimatorController controller;
    Fill(controller);
    GameObject* go = h.world().CreateGameObject("Npc");
    go->SetActive(false);
    auto* anim = go->AddComponent<Animator>();
    anim->runtimeAnimatorController = &controller;
    go->AddComponent<SimpleAnimatorNPC>()->originAction = 4;
    go->SetActive(true);
    h.Frames(1);
    EXPECT_FLOAT_EQ(anim->GetFloat("Blend"), 1.f);
    EXPECT_EQ(anim->GetInteger("Action"), 4);
    // Cleared before the second activation: if the component set its values again, Action would be
    // back at 4.
    anim->SetInteger("Action", 0);
    go->SetActive(false);
    go->SetActive(true);
    h.Frames(1);
    EXPECT_EQ(anim->GetInteger("Action"), 0);
}

TEST(TransfromAnimation, DoorPulsePeaksAtATenthAndIsBackAtTwoTenths) {
    Harness h;
    GameObject* door = h.world().CreateGameObject("Door");
    auto* pulse = door->AddComponent<TransfromAnimation>();
    // One frame runs first, so the component is started before the pulse is asked for.
    h.Frames(1);
    pulse->PlayDoorAnimation();
    h.Seconds(0.1);
    // The door swells more in height (1.3) than in width and depth (1.1).
    Vector3 peak = door->transform()->localScale();
    EXPECT_NEAR(peak.x, 1.1f, 1e-4f);
    EXPECT_NEAR(peak.y, 1.3f, 1e-4f);
    EXPECT_NEAR(peak.z, 1.1f, 1e-4f);
    h.Seconds(0.1);
    // Exact equality: a small remainder left after each pulse would add up over repeated ones.
    EXPECT_EQ(door->transform()->localScale(), (Vector3{1, 1, 1}));
}

TEST(CFXRoot, TheFlickerSettingsStartAtZeroLikeAnyPlainRecord) {
    // A const object without an initialiser compiles only while each member has a default value or
    // the type has its own constructor, so dropping a default would already break the build here.
    const LightShackConfig plain;
    EXPECT_FALSE(plain.Enabled);
    EXPECT_FALSE(plain.isSmoothStart);
    EXPECT_EQ(plain.min, 0.f);
    EXPECT_EQ(plain.max, 0.f);
    EXPECT_EQ(plain.duration, 0.f);
    EXPECT_EQ(plain.repeat, 0);
}
