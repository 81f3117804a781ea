// Hit points, traps and the segmented HP bar: clamping and the order of the events, negative
// damage, death once, healing to full, traps by mode and tag, the activation count, and the bar's
// segments, fades and refusal to refill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/MaterialAnimation.h"
#include "kit/combat/BlockHPBar.h"
#include "kit/combat/HealthObject.h"
#include "kit/combat/Trap.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Material.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "support/Harness.h"

namespace {
// A function-local static lives until the program ends, so renderers can hold its address without
// owning it.
Material& White() {
    static Material white;
    return white;
}

// A health object with every event written down as it is raised.
struct Hp {
    Harness h;
    HealthObject* obj = nullptr;
    std::vector<std::string> log;

    Hp(int hp, int maxHp) {
        GameObject* go = h.world().CreateGameObject("Hero");
        go->tag = "Player";
        obj = go->AddComponent<HealthObject>();
        obj->hp = hp;
        obj->maxHp = maxHp;
        h.Frames(1);  // first activation: SetHealthStatu with the set values
        // The listeners are added after the first frame, so the log holds only what a test's own
        // steps raise.
        obj->OnAssaulted.Add([this](HealthObject*) { log.push_back("assaulted"); });
        // Records hp as it stands during the event, which shows that the new, clamped value is
        // stored before the listeners are told.
        obj->OnTakeDamage.Add([this](HealthObject* o, int d) {
            log.push_back("damage " + std::to_string(d) + " hp " + std::to_string(o->hp));
        });
        obj->OnDead.Add([this](HealthObject*) { log.push_back("dead"); });
        obj->OnHeal.Add([this](HealthObject* o, int d) {
            log.push_back("heal " + std::to_string(d) + " hp " + std::to_string(o->hp));
        });
        obj->OnHealFull.Add([this](HealthObject*) { log.push_back("full"); });
    }
};
}  // namespace

TEST(HealthObject, DamageAndHealingClampAndRaiseTheirEventsInOrder) {
    struct Case {
        const char* what;
        int hp, maxHp;
        std::vector<int> steps;  // >= 1000: heal (step - 1000); -1000 .. 999: damage; 9999: Seckill
        int hpAfter;
        std::vector<std::string> log;
    };
    // Overkill: 5 - 8 = -3 is stored as 0, but the event still carries 8. Negative damage: 8 -
    // (-5) = 13 is stored as 10 and reported as damage -5, with neither a heal nor a full event.
    // For the dead, the first step of 2 kills, and the damage of 5 and the heal of 3 that follow
    // change nothing and raise nothing.
    const Case cases[] = {
        {"a hit", 10, 10, {3}, 7, {"assaulted", "damage 3 hp 7"}},
        {"overkill leaves 0, full damage passed, then dead", 5, 10, {8}, 0,
         {"assaulted", "damage 8 hp 0", "dead"}},
        {"the dead take nothing more", 2, 10, {2, 5, 1003}, 0, {"assaulted", "damage 2 hp 0", "dead"}},
        {"negative damage heals through the damage path, clamped", 8, 10, {-5}, 10,
         {"assaulted", "damage -5 hp 10"}},
        {"Seckill passes the remaining hit points", 5, 10, {9999}, 0, {"assaulted", "damage 5 hp 0", "dead"}},
        {"heal at full health raises nothing", 10, 10, {1002}, 10, {}},
        {"heal short of full", 4, 10, {1003}, 7, {"heal 3 hp 7"}},
        {"heal past full clamps and raises heal then full", 8, 10, {1005}, 10, {"heal 5 hp 10", "full"}},
        {"a heal of 0 below full", 4, 10, {1000}, 4, {"heal 0 hp 4"}},
        {"zero damage still counts as a hit", 4, 10, {0}, 4, {"assaulted", "damage 0 hp 4"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Hp t(k.hp, k.maxHp);
        for (int s : k.steps) {
            // Must be tested before the heal branch, because 9999 is also at least 1000 and would
            // otherwise be a heal of 8999.
            if (s == 9999)
                t.obj->Seckill();
            else if (s >= 1000)
                t.obj->HealHealth(s - 1000);
            else
                t.obj->TakeDamage(s);
        }
        EXPECT_EQ(t.obj->hp, k.hpAfter);
        EXPECT_EQ(t.log, k.log);
        EXPECT_EQ(t.obj->healthStatu, k.hpAfter == 0 ? HealthStatu::Dead : HealthStatu::Normal);
    }
}

TEST(HealthObject, SetHealthStatuRevivesStoresUnclampedAndAppendsAFlashPerRenderer) {
    Harness h;
    GameObject* go = h.world().CreateGameObject("Hero");
    GameObject* body = h.world().CreateGameObject("Body", go->transform());
    body->AddComponent<MeshRenderer>()->SetSharedMaterial(&White());
    auto* obj = go->AddComponent<HealthObject>();
    // Set before the first frame because the first activation walks this list to give each
    // renderer's object its animation.
    obj->rdrList = {Ref<Renderer>(body->GetComponent<MeshRenderer>())};
    h.Frames(1);
    ASSERT_EQ(obj->animations().size(), 1u) << "a material animation was added to the renderer's object";
    // hp and maxHp keep their defaults here, and a single point of damage is enough to kill.
    obj->TakeDamage(1);
    EXPECT_EQ(obj->healthStatu, HealthStatu::Dead);
    EXPECT_TRUE(obj->animations()[0]->currentSequence().IsActive()) << "the hurt flash plays";
    // 30 is above the maximum of 20 and is kept as it is. Each call also walks rdrList again and
    // adds one entry for each renderer, so a caller that revives an object often makes the list
    // grow.
    obj->SetHealthStatu(30, 20);
    EXPECT_EQ(obj->hp, 30) << "stored without clamping";
    EXPECT_EQ(obj->healthStatu, HealthStatu::Normal);
    EXPECT_EQ(obj->animations().size(), 2u) << "appended, not rebuilt: the renderer flashes twice a hit";
    // Both entries are the same component: the second pass found the animation already on the
    // object instead of adding another.
    EXPECT_EQ(obj->animations()[0].Get(), obj->animations()[1].Get());
}

namespace {
// Counts two different events: raised goes up on any contact or entry, after only when the trap's
// activation rule lets AfterTriggerTrap fire.
struct TrapRig {
    Harness h;
    Trap* trap = nullptr;
    int raised = 0, after = 0;
    TrapRig() {
        GameObject* go = h.world().CreateGameObject("Trap");
        go->AddComponent<BoxCollider>()->isTrigger = true;
        trap = go->AddComponent<Trap>();
        trap->OnCollisionOrTrigger.Add([this] { ++raised; });
        trap->AfterTriggerTrap.listeners.Add([this] { ++after; });
    }
    HealthObject* Body(const std::string& tag, int hp) {
        GameObject* go = h.world().CreateGameObject("Body" + tag);
        go->tag = tag;
        auto* obj = go->AddComponent<HealthObject>();
        obj->hp = obj->maxHp = hp;
        go->AddComponent<BoxCollider>();
        // Runs the body's first activation with the hit points set above. The tests' counts rely
        // on this frame raising no trap event of its own.
        h.Frames(1);
        return obj;
    }
    // Calls the handler directly with no exit in between, so each call counts as a new entry even
    // for the same body.
    void Enter(HealthObject* obj) { trap->OnTriggerEnter(obj->GetComponent<BoxCollider>()); }
};
}  // namespace

TEST(Trap, DamagesOnlyPlayersEnteringInTriggerModeAndEveryContactIsTold) {
    struct Case {
        const char* what;
        Trap::Mode mode;
        Trap::DamageMode damageMode;
        const char* tag;
        bool contact;  // a physics contact instead of a trigger entry
        int hpAfter;
    };
    // Damage needs three things at once: trigger mode, a trigger entry rather than a contact, and
    // the Player tag. With damage 3 a body of 10 is left with 7, Seckill takes it to 0, and any
    // other combination leaves 10.
    const Case cases[] = {
        {"trigger, value", Trap::Mode::Trigger, Trap::DamageMode::Value, "Player", false, 7},
        {"trigger, seckill", Trap::Mode::Trigger, Trap::DamageMode::Seckill, "Player", false, 0},
        {"trigger, untagged", Trap::Mode::Trigger, Trap::DamageMode::Value, "Untagged", false, 10},
        {"collision mode never damages an entry", Trap::Mode::Collision, Trap::DamageMode::Seckill, "Player", false, 10},
        {"collision mode never damages a contact", Trap::Mode::Collision, Trap::DamageMode::Value, "Player", true, 10},
        {"trigger mode: a contact only tells", Trap::Mode::Trigger, Trap::DamageMode::Value, "Player", true, 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TrapRig r;
        r.trap->mode = k.mode;
        r.trap->damageMode = k.damageMode;
        r.trap->damage = 3;
        HealthObject* body = r.Body(k.tag, 10);
        if (k.contact) {
            Collision c;
            c.gameObject = body->gameObject();
            r.trap->OnCollisionEnter(c);
        } else {
            r.Enter(body);
        }
        EXPECT_EQ(body->hp, k.hpAfter);
        EXPECT_EQ(r.raised, 1);
        // Only an entry that acts on a player counts as an activation, while the event above is
        // raised in every case.
        EXPECT_EQ(r.trap->activationCount(), k.hpAfter < 10 ? 1 : 0);
    }
}

TEST(Trap, TheEventListFiresFromTheSetActivationOnUntilReset) {
    struct Case {
        Trap::AfterTrigger aftType;
        int triggerCount;
        std::vector<int> afterByActivation;  // the list's raises counted after each activation
    };
    // With a count of 3, the first two activations raise nothing, the third raises the list once,
    // and each later one raises it again, giving 0, 0, 1, 2, 3. None never raises it, even with a
    // count of 1.
    const Case cases[] = {
        {Trap::AfterTrigger::Value, 3, {0, 0, 1, 2, 3}},
        {Trap::AfterTrigger::Value, 1, {1, 2, 3}},
        {Trap::AfterTrigger::None, 1, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.triggerCount);
        TrapRig r;
        r.trap->aftType = k.aftType;
        r.trap->triggerCount = k.triggerCount;
        // Zero damage keeps the body at 10 however often it enters, and such entries still count
        // as activations.
        r.trap->damage = 0;
        HealthObject* body = r.Body("Player", 10);
        for (size_t i = 0; i < k.afterByActivation.size(); ++i) {
            r.Enter(body);
            EXPECT_EQ(r.after, k.afterByActivation[i]) << "activation " << i + 1;
        }
    }
    TrapRig r;
    r.trap->aftType = Trap::AfterTrigger::Value;
    r.trap->triggerCount = 2;
    r.trap->damage = 0;
    HealthObject* body = r.Body("Player", 10);
    r.Enter(body);
    r.Enter(body);
    EXPECT_EQ(r.after, 1);
    // Only the trap's own count goes back to 0; the rig's after keeps its total. The next entry is
    // activation 1 of 2 and raises nothing, and the one after it raises the list for the second
    // time.
    r.trap->ResetTrapParameter();
    r.Enter(body);
    EXPECT_EQ(r.after, 1) << "counting starts again from 0";
    r.Enter(body);
    EXPECT_EQ(r.after, 2);
}

TEST(Trap, ARealBodyWalkingInIsHurtOnceAndAPlayerWithoutHitPointsIsOnlyWarnedAbout) {
    TrapRig r;
    r.trap->damage = 4;
    HealthObject* body = r.Body("Player", 10);
    GameObject* go = body->gameObject();
    go->transform()->SetPosition({5, 0, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    // Kinematic bodies do not fall, so each stays where its position is set and enters the trap
    // only when moved there.
    rb->isKinematic = true;
    GameObject* bare = r.h.world().CreateGameObject("Bare");
    bare->tag = "Player";
    bare->transform()->SetPosition({-5, 0, 0});
    bare->AddComponent<BoxCollider>();
    bare->AddComponent<Rigidbody>()->isKinematic = true;
    // The physics has to step with both bodies outside first, so that the move below is seen as an
    // entry.
    r.h.Frames(2);
    go->transform()->SetPosition({0, 0, 0});
    bare->transform()->SetPosition({0.2f, 0, 0});
    // Half a second inside spans many steps. The trap keeps its default modes, and one hit of 4
    // leaves 10 - 4 = 6; a hit on every step would have killed the body.
    r.h.Seconds(0.5);
    EXPECT_EQ(body->hp, 6) << "one entry, one hit, however long it stays";
    EXPECT_EQ(r.raised, 2) << "both entries are told";
    EXPECT_TRUE(r.h.Logged(LogLevel::Warning, "tagged Player but has no HealthObject"));
}

namespace {
// A bar with its label and a chosen number of segment images. blocks and the bar's blockList hold
// the same images in the same order, so index i means the same segment in both.
struct BarRig {
    Harness h;
    BlockHPBar* bar = nullptr;
    TextLabel* label = nullptr;
    CanvasGroup* group = nullptr;
    std::vector<Image*> blocks;
    explicit BarRig(int segments) {
        GameObject* go = h.world().CreateGameObject("Bar", nullptr, true);
        group = go->AddComponent<CanvasGroup>();
        bar = go->AddComponent<BlockHPBar>();
        label = h.world().CreateGameObject("Text", go->transform(), true)->AddComponent<TextLabel>();
        bar->text = Ref<TextLabel>(label);
        for (int i = 0; i < segments; ++i) {
            blocks.push_back(h.world().CreateGameObject("B" + std::to_string(i), go->transform(), true)->AddComponent<Image>());
            bar->blockList.emplace_back(blocks.back());
        }
    }
    std::vector<float> Fills() const {
        std::vector<float> f;
        for (Image* i : blocks) f.push_back(i->fillAmount);
        return f;
    }
};
// The expected fills: the first full segments at 1 and the rest at 0. A full larger than n fills
// the whole row.
std::vector<float> Row(int full, int n) {
    std::vector<float> f(static_cast<size_t>(n), 0.f);
    for (int i = 0; i < full && i < n; ++i) f[static_cast<size_t>(i)] = 1.f;
    return f;
}
}  // namespace

TEST(BlockHPBar, SegmentsEmptyByTenthsOfTheMaximumAndNeverRefill) {
    struct Case {
        int segments, maxHp, hpAfter, full;  // full: segments still filled
    };
    // The filled count is hp / maxHp * 10 rounded, whatever the number of images. 1 of 20 gives
    // 0.5 and shows as 1, so halves go up; rounding halves to even would give 0. With 12 images
    // and 9 of 10, the images at index 9, 10 and 11 are emptied.
    const Case cases[] = {
        {10, 10, 7, 7}, {10, 10, 10, 10}, {10, 10, 0, 0}, {10, 10, 1, 1}, {10, 20, 15, 8},  // 0.75 -> 7.5 -> 8
        {10, 20, 1, 1}, {10, 3, 2, 7},  // 0.667 -> 6.67 -> 7
        {5, 10, 3, 3},                  // fewer images: still tenths, the rest is past the bar
        {5, 10, 7, 5},                  // a >= segments: nothing changes
        {12, 10, 9, 9},                 // more images: those past the tenths empty at once
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.segments) + " segments, " + std::to_string(k.hpAfter) + "/" + std::to_string(k.maxHp));
        BarRig r(k.segments);
        auto* obj = r.h.world().CreateGameObject("Hero")->AddComponent<HealthObject>();
        obj->hp = obj->maxHp = k.maxHp;
        r.h.Frames(1);
        r.bar->BindInit(obj);
        EXPECT_EQ(r.label->text, std::to_string(k.maxHp));
        EXPECT_EQ(r.Fills(), Row(k.segments, k.segments));
        // The bar reacts within the call through the object's damage event, so label and fills can
        // be checked without running a frame.
        obj->TakeDamage(k.maxHp - k.hpAfter);
        EXPECT_EQ(r.label->text, std::to_string(k.hpAfter));
        EXPECT_EQ(r.Fills(), Row(k.hpAfter == k.maxHp ? k.segments : k.full, k.segments));
    }
    BarRig r(10);
    auto* obj = r.h.world().CreateGameObject("Hero")->AddComponent<HealthObject>();
    obj->hp = obj->maxHp = 10;
    r.h.Frames(1);
    r.bar->BindInit(obj);
    // 10 - 6 leaves 4 segments. The heal raises hp to 9, but the bar follows damage only, so fills
    // and label stay at 4. The next hit makes hp 8: the label becomes 8, while segments 4 to 7
    // stay empty.
    obj->TakeDamage(6);
    obj->HealHealth(5);
    EXPECT_EQ(obj->hp, 9);
    EXPECT_EQ(r.Fills(), Row(4, 10)) << "healing does not refill the bar";
    EXPECT_EQ(r.label->text, "4") << "nor rewrite its label";
    obj->TakeDamage(1);
    EXPECT_EQ(r.Fills(), Row(4, 10)) << "a hit above the emptied segments empties nothing more";
    EXPECT_EQ(r.label->text, "8");
}

TEST(BlockHPBar, FadesInWhenBoundAndOutAfterItsObjectDiesThenStopsListening) {
    BarRig r(10);
    auto* obj = r.h.world().CreateGameObject("Hero")->AddComponent<HealthObject>();
    obj->hp = obj->maxHp = 10;
    r.h.Frames(1);
    // Hidden first to show that binding switches the bar's object on again before fading it in
    // from alpha 0.
    r.bar->gameObject()->SetActive(false);
    r.bar->BindInit(obj);
    EXPECT_TRUE(r.bar->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(r.group->alpha, 0.f);
    // A quarter of a second falls inside the fade, and the further 0.3 s below is enough to finish
    // it.
    r.h.Seconds(0.25);
    EXPECT_GT(r.group->alpha, 0.2f);
    EXPECT_LT(r.group->alpha, 1.f);
    r.h.Seconds(0.3);
    EXPECT_FLOAT_EQ(r.group->alpha, 1.f);
    obj->TakeDamage(10);
    EXPECT_EQ(r.label->text, "0");
    // Death starts a fade-out that deactivates the object only when it has finished, so time must
    // pass before the check.
    r.h.Seconds(0.6);
    EXPECT_FALSE(r.bar->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(r.group->alpha, 0.f);
    EXPECT_EQ(obj->OnTakeDamage.Count(), 0u) << "the bar removed itself from the dead object";
    // Reviving restores 10 hit points but does not bring back the listener, so the hit to 7 leaves
    // the label at 0. After binding again, the next hit of 3 shows 4.
    obj->SetHealthStatu(10, 10);
    obj->TakeDamage(3);
    EXPECT_EQ(r.label->text, "0") << "a revived object is not shown until bound again";
    r.bar->BindInit(obj);
    obj->TakeDamage(3);
    EXPECT_EQ(r.label->text, "4");
    EXPECT_TRUE(r.bar->gameObject()->activeSelf());
}

TEST(BlockHPBar, ADestroyedBarIsNoLongerToldOfItsObjectsDamageOrDeath) {
    BarRig r(10);
    auto* obj = r.h.world().CreateGameObject("Hero")->AddComponent<HealthObject>();
    obj->hp = obj->maxHp = 10;
    r.h.Frames(1);
    r.bar->BindInit(obj);
    r.h.world().Destroy(r.bar->gameObject());
    // Lets the destruction take effect before the object is hurt.
    r.h.Frames(1);
    obj->TakeDamage(3);  // the damage report would reach the destroyed bar
    EXPECT_EQ(obj->OnTakeDamage.Count(), 0u);
    // 10 - 3 - 7 = 0, so this hit kills, which on a bound bar would start the fade-out.
    obj->TakeDamage(7);
    EXPECT_EQ(obj->healthStatu, HealthStatu::Dead);
    // As long as the previous test gives the fade-out, so a fade wrongly started on the destroyed
    // bar would run during these frames.
    r.h.Seconds(0.6);
}
