// Material animation: set-up on a renderer's slots, the built-in blink, the configuration's shared
// list, restarting and killing a running animation, hiding when done, and the collision trigger.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/GameConfig.h"
#include "effects/MaterialAnimation.h"
#include "kit/combat/CollisionTrigger.h"
#include "kit/services/KitGame.h"
#include "platform/physics/Collision.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Material.h"
#include "support/Harness.h"

namespace {
// The level callbacks do nothing because only Config() matters here. It hands out a borrowed
// pointer, null until RegisteredGame sets it.
struct ConfigGame : IKitGame {
    GameConfig* config = nullptr;
    void LevelVictory() override {}
    void LevelFailed() override {}
    void LevelStarted() override {}
    void LoadPanel(int) override {}
    GameConfig* Config() override { return config; }
};

// While alive, the kit sees a game whose configuration holds `list`.
struct RegisteredGame {
    GameConfig config;
    ConfigGame game;
    // game.config points at this object's own config member and the kit is given &game, so a
    // copied or moved RegisteredGame would leave both pointing at the old one. Keep it as a named
    // local that lives as long as the animations it configures.
    explicit RegisteredGame(std::vector<AnimationData> list) {
        config.dataList = std::move(list);
        game.config = &config;
        KitGame::Register(&game);
    }
    // Unregistering at the end of the scope is what lets a later test see no game and get the
    // built-in list.
    ~RegisteredGame() { KitGame::Unregister(&game); }
};

// Owns the harness and the source materials of one test. A second Make points go and rdr at the
// newer object, while mats keeps growing, so mats[0] stays the first object's first material.
struct Scene {
    Harness h;
    std::vector<std::unique_ptr<Material>> mats;
    GameObject* go = nullptr;
    MeshRenderer* rdr = nullptr;

    // An object with a renderer of `slots` materials; the animation's fields set before it wakes.
    MaterialAnimation* Make(int slots, int matId = -1, bool doneHide = false) {
        go = h.world().CreateGameObject("Target");
        go->SetActive(false);
        rdr = go->AddComponent<MeshRenderer>();
        std::vector<Material*> shared;
        for (int i = 0; i < slots; ++i) {
            // Each material sits behind a unique_ptr, so the raw pointers handed to the renderer
            // stay valid when the vector reallocates.
            mats.push_back(std::make_unique<Material>());
            mats.back()->name = "M" + std::to_string(i);
            shared.push_back(mats.back().get());
        }
        rdr->SetSharedMaterials(shared);
        auto* ma = go->AddComponent<MaterialAnimation>();
        ma->matId = matId;
        ma->doneHide = doneHide;
        go->SetActive(true);
        return ma;
    }
};

// Two steps of 0.5 s make one second, or 60 frames: 15 frames end halfway through the fade to red,
// and 60 frames end on green.
const AnimationData kRedGreen{"RedGreen", {Color::Red(), Color::Green()}, {0.5f, 0.5f}, 1};
}  // namespace

TEST(MaterialAnimation, TheCopyTakesTheSlotMatIdNames) {
    struct Case {
        int matId;
        size_t slotsAfter;
        int copyAt;  // -1: not among the renderer's materials
    };
    // With two slots, -1 appends the copy as a third material at index 2, while 0 and 1 replace
    // that slot. 2 and 7 lie past the end: the renderer keeps its two materials and the copy is in
    // neither, though targetMaterial() still returns it.
    const Case cases[] = {{-1, 3, 2}, {0, 2, 0}, {1, 2, 1}, {2, 2, -1}, {7, 2, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE("matId " + std::to_string(k.matId));
        Scene s;
        MaterialAnimation* ma = s.Make(2, k.matId);
        std::vector<Material*> now = s.rdr->sharedMaterials();
        ASSERT_EQ(now.size(), k.slotsAfter);
        for (size_t i = 0; i < now.size(); ++i) {
            // Comparing two truth values checks both directions: the copy is at copyAt and at no
            // other index. With copyAt -1 no index matches, so every slot must differ from it.
            EXPECT_EQ(now[i] == ma->targetMaterial(), static_cast<int>(i) == k.copyAt) << i;
            EXPECT_NE(now[i], s.mats[0].get()) << "the renderer's own materials are its copies";
        }
        EXPECT_NE(ma->targetMaterial(), MaterialAnimation::AlphaMat()) << "a copy, not the shared material";
        EXPECT_EQ(ma->targetMaterial()->shader, MaterialAnimation::AlphaMat()->shader);
    }
}

TEST(MaterialAnimation, WithoutAGameTheDefaultIsTenWhiteToClearBlinksInFiveSeconds) {
    Scene s;
    MaterialAnimation* ma = s.Make(1);
    ASSERT_EQ(ma->dataList().size(), 1u);
    ma->PlayDefaultAnimation();
    Material* m = ma->targetMaterial();
    s.h.Frames(14);  // white held for the first 0.25 s
    EXPECT_EQ(m->color(), Color::White());
    // Frame 29 of the 30 in a blink. A linear fade over the last 15 frames would still leave an
    // alpha of 1/15, about 0.067, so the 0.01 bound also needs a fade that slows towards its end.
    s.h.Frames(15);
    EXPECT_LT(m->color().a, 0.01f) << "nearly clear just before the blink ends";
    s.h.Frames(1);
    EXPECT_EQ(m->color(), Color::White()) << "each blink starts again from white";
    // 30 frames have run so far and 269 more make 299, one short of the 300 that last 5 s.
    s.h.Frames(300 - 31);
    EXPECT_TRUE(ma->currentSequence().IsActive());
    s.h.Frames(1);
    EXPECT_FALSE(ma->currentSequence().IsActive()) << "done after 5 s";
    EXPECT_EQ(m->color(), Color::Clear());
}

TEST(MaterialAnimation, WithAGameEveryAnimationSharesTheConfigurationsOwnList) {
    Scene s;  // the game registers in the scene's world
    RegisteredGame game({kRedGreen, {"Blue", {Color::Blue(), Color::White(), Color::Black()}, {0.5f, 0.5f}, 1}});
    MaterialAnimation* a = s.Make(1);
    MaterialAnimation* b = s.Make(1);
    EXPECT_EQ(&a->dataList(), &game.config.dataList);
    EXPECT_EQ(&b->dataList(), &game.config.dataList);
    // The default animation is the list's entry 0, so this edit, made before playing, shows up as
    // its final colour.
    game.config.dataList[0].colors[1] = Color::Yellow();  // an edit is seen by all
    a->PlayDefaultAnimation();
    s.h.Frames(60);
    EXPECT_EQ(a->targetMaterial()->color(), Color::Yellow());

    b->PlayAnimationByString("Blue");
    Sequence blue = b->currentSequence();
    EXPECT_NEAR(blue.Duration(), 1.0, 1e-6) << "three colours and two durations: two steps";
    s.h.Frames(60);
    EXPECT_EQ(b->targetMaterial()->color(), Color::White()) << "the third colour is never reached";

    b->PlayAnimationByString("Blue");
    s.h.Frames(3);
    // The copy is a handle to the same running sequence, so it can later tell whether that one was
    // replaced or stopped.
    Sequence running = b->currentSequence();
    b->PlayAnimationByString("Nope");
    EXPECT_TRUE(s.h.Logged(LogLevel::Warning, "no animation named \"Nope\""));
    EXPECT_TRUE(b->currentSequence() == running && running.IsActive()) << "an unknown name leaves the animation playing";
}

// The argument picks how the running sequence ends. With false it is completed: the colour jumps
// to the last one and doneHide takes effect, yet the new sequence still starts on the hidden
// object. With true it is killed: the colour stays and nothing is hidden until the new sequence
// completes.
TEST(MaterialAnimation, RestartingTheDefaultCompletesOrKillsTheRunningOne) {
    {
        Scene s;
        RegisteredGame game({kRedGreen});
        MaterialAnimation* ma = s.Make(1, -1, true);
        ma->PlayDefaultAnimation();
        s.h.Frames(15);
        Sequence first = ma->currentSequence();
        ma->PlayDefaultAnimation(false);
        EXPECT_EQ(ma->targetMaterial()->color(), Color::Green()) << "the running one shows its last colour";
        EXPECT_FALSE(first.IsActive());
        EXPECT_FALSE(s.go->activeSelf()) << "hidden by the first animation's completion";
        EXPECT_TRUE(ma->currentSequence().IsActive());
    }
    {
        Scene s;
        RegisteredGame game({kRedGreen});
        MaterialAnimation* ma = s.Make(1, -1, true);
        // The first step fades from the current colour to red, so a known white start makes the
        // colour after 15 frames differ from both ends.
        ma->SetColor(Color::White());
        ma->PlayDefaultAnimation();
        s.h.Frames(15);
        Color mid = ma->targetMaterial()->color();
        EXPECT_NE(mid, Color::White());
        EXPECT_NE(mid, Color::Red());
        ma->PlayDefaultAnimation(true);
        EXPECT_EQ(ma->targetMaterial()->color(), mid) << "killed where it stood";
        EXPECT_TRUE(s.go->activeSelf());
        s.h.Frames(1);
        EXPECT_NE(ma->targetMaterial()->color(), mid) << "the new one starts from its first step";
        s.h.Frames(60);
        EXPECT_FALSE(s.go->activeSelf()) << "and hides the object when it completes";
    }
}

TEST(MaterialAnimation, PlaysOnStartAndOnTheFirstCollisionOrTriggerEntry) {
    Scene s;
    RegisteredGame game({kRedGreen});
    GameObject* go = s.h.world().CreateGameObject("Block");
    go->SetActive(false);
    go->AddComponent<MeshRenderer>();
    auto* trigger = go->AddComponent<CollisionTrigger>();
    // The first collision event fires only for a tag in this filter, so without it the hero's
    // contact below would start nothing.
    trigger->filterTags = {"Player"};
    auto* ma = go->AddComponent<MaterialAnimation>();
    ma->collisionTrigger = true;
    ma->triggerTrigger = true;
    go->SetActive(true);
    s.h.Frames(1);
    EXPECT_FALSE(ma->currentSequence().IsActive()) << "playOnStart is off";

    GameObject* hero = s.h.world().CreateGameObject("Hero");
    hero->tag = "Player";
    Collision c;
    c.gameObject = hero;
    trigger->OnCollisionEnter(c);
    ASSERT_TRUE(ma->currentSequence().IsActive());
    Sequence first = ma->currentSequence();
    // Trigger entries are not filtered by tag and have their own first-time event, so this one
    // still fires after the collision has used up the other.
    trigger->OnTriggerEnter(nullptr);
    EXPECT_FALSE(first.IsActive()) << "the trigger entry restarted it";
    EXPECT_TRUE(ma->currentSequence().IsActive());

    auto* lone = s.h.world().CreateGameObject("Lone");
    lone->SetActive(false);
    lone->AddComponent<MeshRenderer>();
    auto* starter = lone->AddComponent<MaterialAnimation>();
    starter->playOnStart = true;
    // Asking for collision events with no CollisionTrigger on the object logs an error but does
    // not stop playOnStart.
    starter->collisionTrigger = true;
    lone->SetActive(true);
    s.h.Frames(1);
    EXPECT_TRUE(starter->currentSequence().IsActive());
    EXPECT_TRUE(s.h.Logged(LogLevel::Error, "Lone: no CollisionTrigger on the object"));
}

TEST(MaterialAnimation, TheSharedAlphaMaterialIsMadeOnceAndLogged) {
    Scene s;
    Material* alpha = MaterialAnimation::AlphaMat();
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(MaterialAnimation::AlphaMat(), alpha);
    EXPECT_EQ(alpha->name, "Alpha");
    EXPECT_EQ(alpha->GetFloat("_RenderingMode"), 2.f);
    EXPECT_EQ(alpha->GetFloat("_ZWrite"), 0.f);
    MaterialAnimation* ma = s.Make(1);
    ma->LogMaterialInfo();
    EXPECT_TRUE(s.h.Logged("shader name =>" + alpha->shader));
    EXPECT_TRUE(s.h.Logged("mat renderingMode => 2"));
}
