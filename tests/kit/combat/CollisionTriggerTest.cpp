// Collision triggers: object lists on every contact, the one-shot events, the listener events, and
// the same on real contacts from the physics step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/combat/CollisionTrigger.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "support/Harness.h"

namespace {
// The listeners capture this, so a Rig must stay where it was built. A copy would keep counting
// into the original.
struct Rig {
    Harness h;
    CollisionTrigger* ct = nullptr;
    GameObject* on = nullptr;    // in activeObj, starts inactive
    GameObject* off = nullptr;   // in disactiveObj, starts active
    GameObject* both = nullptr;  // in both lists
    int firstCollision = 0, firstTrigger = 0;
    std::vector<std::string> happened, entered;

    explicit Rig(std::vector<std::string> tags) {
        on = h.world().CreateGameObject("On");
        on->SetActive(false);
        off = h.world().CreateGameObject("Off");
        both = h.world().CreateGameObject("Both");
        ct = h.world().CreateGameObject("Trap")->AddComponent<CollisionTrigger>();
        // An object in both lists shows the order of work: it ends inactive only if disactiveObj
        // is handled after activeObj.
        ct->activeObj = {on, both};
        ct->disactiveObj = {off, both};
        ct->filterTags = std::move(tags);
        ct->OnFirstCollisionEnter.listeners.Add([this] { ++firstCollision; });
        ct->OnFirstTriggerEnter.listeners.Add([this] { ++firstTrigger; });
        ct->OnCollisionHappen.Add([this](const Collision& c) { happened.push_back(c.gameObject->name); });
        ct->OnColliderHappen.Add([this](Collider* c) { entered.push_back(c->gameObject()->name); });
    }
    GameObject* Other(const std::string& name, const std::string& tag) {
        GameObject* go = h.world().CreateGameObject(name);
        go->tag = tag;
        return go;
    }
    // Calls the handler directly, without a physics step, so a test decides exactly how many
    // contacts happen and in which order.
    void Contact(GameObject* other) {
        Collision c;
        c.gameObject = other;
        c.transform = other->transform();
        ct->OnCollisionEnter(c);
    }
};
}  // namespace

TEST(CollisionTrigger, ContactsSwitchTheListsAndFireTheFirstEventOnlyForAFilteredTag) {
    struct Case {
        const char* what;
        std::vector<std::string> filterTags;
        std::vector<std::string> contactTags;
        // Counted from 1. With tags Untagged, Player, Player, Player and the filter Player the
        // value is 2: the count is 0 after the first contact, 1 after the second, and stays 1.
        int firstAfter;  // contacts after which OnFirstCollisionEnter has fired (0: never)
    };
    const Case cases[] = {
        {"empty filter never fires", {}, {"Player", "Player"}, 0},
        {"first tagged contact fires once", {"Player"}, {"Untagged", "Player", "Player", "Player"}, 2},
        {"any tag of the filter", {"Finish", "Player"}, {"Player", "Finish"}, 1},
        {"tags compare exactly", {"player"}, {"Player"}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Rig r(k.filterTags);
        for (size_t i = 0; i < k.contactTags.size(); ++i) {
            // Both objects are put back before each contact, so every contact has to switch them
            // again, whether or not its tag is in the filter.
            r.off->SetActive(true);
            r.on->SetActive(false);
            r.Contact(r.Other("Hit" + std::to_string(i), k.contactTags[i]));
            EXPECT_TRUE(r.on->activeSelf());
            EXPECT_FALSE(r.off->activeSelf());
            EXPECT_FALSE(r.both->activeSelf()) << "deactivation comes after activation";
            EXPECT_EQ(r.firstCollision, k.firstAfter && static_cast<int>(i) + 1 >= k.firstAfter ? 1 : 0) << i;
        }
        EXPECT_EQ(r.happened.size(), k.contactTags.size()) << "every contact is told";
        EXPECT_EQ(r.firstTrigger, 0);
    }
}

// The stone is untagged and enters first, so the single firing belongs to it although the filter
// names only Player. The hero, who would pass the filter, comes too late, while the plain listener
// hears all three entries.
TEST(CollisionTrigger, TheFirstTriggerEntryOfAnythingFiresOnceAndLeavesTheListsAlone) {
    Rig r({"Player"});
    auto* a = r.Other("Stone", "Untagged")->AddComponent<BoxCollider>();
    auto* b = r.Other("Hero", "Player")->AddComponent<BoxCollider>();
    r.ct->OnTriggerEnter(a);
    r.ct->OnTriggerEnter(b);
    r.ct->OnTriggerEnter(a);
    EXPECT_EQ(r.firstTrigger, 1);
    EXPECT_EQ(r.entered, (std::vector<std::string>{"Stone", "Hero", "Stone"}));
    EXPECT_TRUE(r.h.Logged(LogLevel::Info, "Stone"));
    EXPECT_TRUE(r.h.Logged(LogLevel::Info, "Hero"));
    EXPECT_FALSE(r.on->activeSelf());
    EXPECT_TRUE(r.off->activeSelf());
    EXPECT_EQ(r.firstCollision, 0);
}

TEST(CollisionTrigger, RealContactsAndTriggerEntriesFromThePhysicsStep) {
    Rig r({"Player"});
    GameObject* trap = r.ct->gameObject();
    trap->transform()->SetPosition({0, -0.5f, 0});
    // A box 1 high centred at y -0.5 has its top at y 0, which gives the hero a floor to land on.
    trap->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    GameObject* zone = r.h.world().CreateGameObject("Zone");
    zone->transform()->SetPosition({0, 3, 0});
    auto* zoneBox = zone->AddComponent<BoxCollider>();
    zoneBox->isTrigger = true;
    // No filterTags are set here, and the entry still fires its event. On the trap an empty filter
    // would keep the first collision event from ever firing.
    auto* zoneTrigger = zone->AddComponent<CollisionTrigger>();
    int zoneFirst = 0;
    zoneTrigger->OnFirstTriggerEnter.listeners.Add([&] { ++zoneFirst; });

    GameObject* hero = r.Other("Hero", "Player");
    hero->transform()->SetPosition({0, 5, 0});
    hero->AddComponent<BoxCollider>();
    hero->AddComponent<Rigidbody>();
    // Long enough to fall from y 5 through the zone at y 3, land on the trap and rest there, so a
    // contact reported again while resting would show up as a second "Hero".
    r.h.Seconds(2);
    EXPECT_EQ(zoneFirst, 1) << "the falling hero passed through the zone";
    EXPECT_EQ(r.happened, (std::vector<std::string>{"Hero"})) << "one contact start on the trap";
    EXPECT_EQ(r.firstCollision, 1);
    EXPECT_TRUE(r.on->activeSelf());
}
