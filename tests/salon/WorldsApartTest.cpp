// The world rule: every service, manager and class-wide flag of a run belongs to its world. Two
// salon runs in one process each get their own of every one, the guide and the input mask
// included; worlds destroyed in any order never leave a destroyed world current; and two worlds
// step at once on two threads (scripts/tsan.sh runs this under ThreadSanitizer).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/GameManager.h"
#include "core/GlobalDataSaver.h"
#include "kit/combat/BulletPool.h"
#include "kit/merge/LevelUpManager.h"
#include "kit/merge/MergeManager.h"
#include "kit/puzzle/BlockManager.h"
#include "kit/services/CSVLoader.h"
#include "kit/services/CommandRunner.h"
#include "kit/services/EventManager.h"
#include "kit/services/KitGame.h"
#include "kit/services/SceneManager.h"
#include "kit/ui/PanelManager.h"
#include "kit/ui/UIMethods.h"
#include "kit/ui/UIModelFactory.h"
#include "kit/ui/UISignSystem.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/PrefStore.h"
#include "platform/tween/TweenEngine.h"
#include "salon/AdvertisementManager.h"
#include "salon/CameraManager.h"
#include "salon/CustomerManager.h"
#include "salon/GuideManager.h"
#include "salon/InputMask.h"
#include "salon/ScenePointManager.h"
#include "salon/VibratorManager.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"

namespace {
// Every one-of-a-kind a run reaches by a static name, read in the current world.
struct Service {
    const char* name;
    std::function<const void*()> get;
};
const std::vector<Service>& Services() {
    static const std::vector<Service> all = {
        {"SceneManager", [] { return &SceneManager::Instance(); }},
        {"PanelManager", [] { return &PanelManager::Instance(); }},
        {"EventManager", [] { return &EventManager::Instance(); }},
        {"CSVLoader", [] { return &CSVLoader::Instance(); }},
        {"CommandRunner", [] { return &CommandRunner::Instance(); }},
        {"MergeManager", [] { return &MergeManager::Instance(); }},
        {"LevelUpManager", [] { return &LevelUpManager::Instance(); }},
        {"AdvertisementManager", [] { return &AdvertisementManager::Instance(); }},
        {"UIMethods", [] { return &UIMethods::GetInstance(); }},
        {"UIModelFactory", [] { return &UIModelFactory::Instance(); }},
        {"UISignSystem", [] { return &UISignSystem::Instance(); }},
        {"TweenEngine", [] { return TweenEngine::Current(); }},
        {"GameManager", [] { return GameManager::Instance(); }},
        {"KitGame", [] { return KitGame::Current(); }},
        {"MainMenuPanel", [] { return MainMenuPanel::Instance(); }},
        {"UpgradePanel", [] { return UpgradePanel::Instance(); }},
        {"CustomerManager", [] { return CustomerManager::Instance(); }},
        {"CameraManager", [] { return CameraManager::Instance(); }},
        {"ScenePointManager", [] { return ScenePointManager::Instance(); }},
        {"VibratorManager", [] { return VibratorManager::Instance(); }},
        {"GuideManager", [] { return GuideManager::Instance(); }},
        {"BulletPool", [] { return BulletPool::Instance(); }},
        {"BlockManager", [] { return BlockManager::Instance(); }},
        {"GlobalDataSaver", [] { return GlobalDataSaver::Instance(); }},
        {"Resources Data/PanelData", [] { return Resources::Load("Data/PanelData"); }},
    };
    return all;
}

// A salon run: the main scene and the managers no scene of the salon places.
struct SalonRun {
    World world;
    std::unique_ptr<GlobalDataSaver> saver;

    bool Load() {
        WorldScope scope{world};
        if (!SceneLoader::LoadScene(world, "Scenes/Main")) return false;
        GameObject* extra = world.CreateGameObject("Extra");
        extra->AddComponent<GuideManager>();
        extra->AddComponent<BulletPool>();
        extra->AddComponent<BlockManager>();
        extra->AddComponent<InputMask>();
        saver = std::make_unique<GlobalDataSaver>("_w");
        world.RunFrames(2, 1.f / 60.f);
        if (!MainMenuPanel::Instance()) return false;
        MainMenuPanel::Instance()->OnTapToStartPressed();  // the upgrade screen opens, the guests grow
        return true;
    }
    std::vector<const void*> Read() {
        WorldScope scope{world};
        std::vector<const void*> out;
        for (const Service& s : Services()) out.push_back(s.get());
        return out;
    }
};

void Quiet() {
    App::SetDebugBuild(true);
    App::SetAssetFolder(SALON_ASSET_DIR);
    Log::SetConsole(false);
    Log::SetCapture(false);  // two threads would fill one capture
}
}  // namespace

TEST(WorldsApart, EveryServiceTheGuideAndTheInputMaskBelongToTheirWorld) {
    Quiet();
    Prefs::SetCurrent(MakeMemoryPrefStore());
    SalonRun a, b;
    ASSERT_TRUE(a.Load());
    ASSERT_TRUE(b.Load());
    const auto inA = a.Read(), inB = b.Read();
    for (size_t i = 0; i < Services().size(); ++i) {
        SCOPED_TRACE(Services()[i].name);
        EXPECT_NE(inA[i], nullptr);
        EXPECT_NE(inA[i], inB[i]);
    }

    {
        WorldScope scope{a.world};
        InputMask::isMask = true;
        EXPECT_TRUE(InputMask::isMask);
    }
    {
        WorldScope scope{b.world};
        EXPECT_FALSE(InputMask::isMask) << "a press on a mask in one run is not a mask in the other";
    }
    b.world.Step(1.f / 60.f);
    {
        WorldScope scope{a.world};
        EXPECT_TRUE(InputMask::isMask) << "the other world's end of frame clears only its own flag";
    }
    a.world.Step(1.f / 60.f);
    {
        WorldScope scope{a.world};
        EXPECT_FALSE(InputMask::isMask);
    }
    EXPECT_EQ(a.Read(), inA) << "stepping the worlds in turn leaves each its own";
    Log::SetCapture(true);
}

TEST(WorldsApart, WorldsDestroyedInAnyOrderNeverLeaveADestroyedWorldCurrent) {
    Quiet();
    // Each order of destroying three worlds whose scopes were entered in creation order.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& order : orders) {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
        std::vector<std::unique_ptr<World>> worlds;
        std::vector<std::unique_ptr<WorldScope>> scopes;
        std::vector<const void*> managers;
        for (int i = 0; i < 3; ++i) {
            worlds.push_back(std::make_unique<World>());
            scopes.push_back(std::make_unique<WorldScope>(*worlds.back()));
            managers.push_back(&SceneManager::Instance());
        }
        for (int i : order) {
            scopes[static_cast<size_t>(i)].reset();  // a scope ends before its world, as a harness ends
            worlds[static_cast<size_t>(i)].reset();
            World* current = World::Current();
            bool live = current == nullptr;
            for (size_t k = 0; k < worlds.size(); ++k)
                if (worlds[k] && worlds[k].get() == current) {
                    live = true;
                    EXPECT_EQ(&SceneManager::Instance(), managers[k]) << "the world left current keeps its own";
                }
            EXPECT_TRUE(live) << "the current world is one still alive, or none";
        }
        EXPECT_EQ(World::Current(), nullptr);
    }
}

TEST(WorldsApart, AWorldDestroyedInsideItsOwnScopeIsNoLongerCurrent) {
    Quiet();
    auto outer = std::make_unique<World>();
    WorldScope outerScope{*outer};
    auto inner = std::make_unique<World>();
    auto scope = std::make_unique<WorldScope>(*inner);
    ASSERT_EQ(World::Current(), inner.get());
#ifdef NDEBUG  // a programming error: builds with assertions stop here
    inner.reset();
    EXPECT_EQ(World::Current(), outer.get());
    scope.reset();  // ending the scope of the gone world changes nothing
    EXPECT_EQ(World::Current(), outer.get());
#endif
}

TEST(WorldsApart, TwoSalonWorldsStepOnTwoThreadsAsEachWouldAlone) {
    Quiet();
    // What a run of the salon shows after `seconds` of game time with the guests started.
    auto play = [](double seconds, std::string& outcome) {
        Prefs::SetCurrent(MakeMemoryPrefStore());  // this thread's save
        SalonRun run;
        if (!run.Load()) {
            outcome = "not loaded";
            return;
        }
        WorldScope scope{run.world};
        run.world.random().Seed(7);
        run.world.RunSeconds(seconds, 1.f / 30.f);
        GameManager* gm = GameManager::Instance();
        outcome = gm ? "gold " + std::to_string(gm->gold) + ", frames " + std::to_string(run.world.frameCount)
                     : "no game manager";
    };
    std::string alone;
    play(60, alone);
    std::string first, second;
    std::thread t1([&] { play(60, first); });
    std::thread t2([&] { play(60, second); });
    t1.join();
    t2.join();
    EXPECT_NE(alone.find("gold "), std::string::npos) << alone;
    EXPECT_EQ(alone.find("gold 0,"), std::string::npos) << "the guests earned nothing: " << alone;
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
    Log::SetCapture(true);
}
