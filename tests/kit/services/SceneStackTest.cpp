// The scene stack, level scenes and the origin scene's signals.
#include <gtest/gtest.h>

#include "kit/services/KitGame.h"
#include "kit/services/OriginScene.h"
#include "kit/services/SceneManager.h"
#include "support/Harness.h"

namespace {
// Builds a scene whose quit hook appends the object's name to quits, so the vector records the
// order in which scenes are quit. The hook holds quits by reference, so the vector must be alive
// whenever a scene quits; name is copied because the parameter ends with this call.
BaseScene* MakeScene(Harness& h, const std::string& name, const std::string& level, std::vector<std::string>& quits) {
    GameObject* go = h.world().CreateGameObject(name);
    auto* s = go->AddComponent<BaseScene>();
    s->levelName = level;
    s->OnSceneQuit.Add([&quits, name] { quits.push_back(name); });
    return s;
}

// Counts the three level callbacks, so a handler bound twice shows up as a count of 2 for one
// signal.
struct CountingGame : IKitGame {
    int victories = 0, failures = 0, starts = 0;
    void LevelVictory() override { ++victories; }
    void LevelFailed() override { ++failures; }
    void LevelStarted() override { ++starts; }
    void LoadPanel(int) override {}
    GameConfig* Config() override { return nullptr; }
};
}  // namespace

TEST(SceneStack, SingleLoadQuitsEveryEarlierSceneCurrentFirst) {
    Harness h;
    SceneManager& sm = SceneManager::Instance();
    std::vector<std::string> quits;
    BaseScene* a = MakeScene(h, "LevelA", "a", quits);
    BaseScene* b = MakeScene(h, "LevelB", "b", quits);
    BaseScene* c = MakeScene(h, "LevelC", "c", quits);
    EXPECT_TRUE(sm.LoadScene(a->SceneKey(), a, true));
    EXPECT_TRUE(h.Logged("Load Scene Success LevelA"));
    EXPECT_TRUE(sm.LoadScene(b->SceneKey(), b, false));
    EXPECT_EQ(sm.currentSceneRoot.Get(), b);
    EXPECT_TRUE(quits.empty()) << "a non-single load leaves the earlier scene running";
    EXPECT_EQ(sm.sceneDict.size(), 2u);

    // The stack holds LevelA and then LevelB. A single load quits from the top down, B before A,
    // and leaves only C in both scenes and sceneDict.
    EXPECT_TRUE(sm.LoadScene(c->SceneKey(), c, true));
    EXPECT_EQ(quits, (std::vector<std::string>{"LevelB", "LevelA"}));
    ASSERT_EQ(sm.scenes.size(), 1u);
    EXPECT_EQ(sm.scenes.back().Get(), c);
    EXPECT_EQ(sm.sceneDict.size(), 1u);
    // The quit hooks have already run, but the old objects are looked up only after a frame,
    // because destruction takes effect at the end of one.
    h.Frames(1);
    EXPECT_EQ(h.world().Find("LevelA"), nullptr);
    EXPECT_EQ(h.world().Find("LevelB"), nullptr);
    // A null scene is refused before anything is quit, even with the single flag set, so C stays
    // current.
    EXPECT_FALSE(sm.LoadScene("x", nullptr, true));
    EXPECT_EQ(sm.currentSceneRoot.Get(), c);
}

TEST(SceneStack, PauseAndResumeSetTheTimeScale) {
    Harness h;
    std::vector<std::string> quits;
    BaseScene* a = MakeScene(h, "L", "a", quits);
    // Starting from 0.5 tells a resume that sets 1 apart from one that restores the earlier scale.
    h.world().timeScale = 0.5f;
    a->OnPauseScene();
    EXPECT_EQ(h.world().timeScale, 0.f);
    a->OnResumeScene();
    EXPECT_EQ(h.world().timeScale, 1.f) << "resume sets 1, not the value before the pause";
}

TEST(OriginScene, EnteringTwiceBindsOnceAndSignalsAreExactWords) {
    Harness h;
    CountingGame game;
    KitGame::Register(&game);
    auto* s = h.world().CreateGameObject("Level")->AddComponent<OriginScene>();
    EXPECT_EQ(s->SceneKey(), "originScene");
    s->OnEnterScene();
    // The second entry must not add the handlers again: with two bindings, one "Success" would
    // count two victories.
    s->OnEnterScene();
    EXPECT_EQ(s->OnLevelPassed.Count(), 1u);
    EXPECT_EQ(s->OnLevelFailed.Count(), 1u);
    EXPECT_EQ(s->OnLevelStarted.Count(), 1u);
    // Matching is by exact word and case. Anything else, the empty string included, is ignored
    // without a callback.
    for (const char* word : {"success", "SUCCESS", "", "Other"}) s->EmiiterSignalWithString(word);
    EXPECT_EQ(game.victories, 0);
    s->EmiiterSignalWithString("Success");
    s->EmiiterSignalWithString("Fail");
    s->EmiiterSignalWithString("Start");
    EXPECT_EQ(game.victories, 1);
    EXPECT_EQ(game.failures, 1);
    EXPECT_EQ(game.starts, 1);
    // the signal is reachable by name with its text, as content binds it
    EXPECT_TRUE(CallMethod(s, "EmiiterSignalWithString", "Success"));
    // The call by name takes the same path as the direct one, so victories goes from 1 to 2.
    EXPECT_EQ(game.victories, 2);
    // The game object lives on this test's stack, so its registration has to end before it does.
    KitGame::Unregister(&game);
}
