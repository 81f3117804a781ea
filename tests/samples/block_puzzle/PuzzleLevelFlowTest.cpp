// The block-rolling sample's level flow: one end per level, and it stands in for a game only when
// none is registered.
#include <gtest/gtest.h>

#include "samples/block_puzzle/PuzzleLevelFlow.h"
#include "support/PuzzleRig.h"

TEST(PuzzleLevelFlow, DeclaresOneEndPerLevelAndOnlyStandsInWhenNoGameIsRegistered) {
    Harness h;
    GameObject* go = h.world().CreateGameObject("Flow");
    auto* flow = go->AddComponent<PuzzleLevelFlow>();
    EXPECT_EQ(KitGame::Current(), flow);
    flow->LevelVictory();
    flow->LevelFailed();
    flow->LevelVictory();
    EXPECT_TRUE(flow->levelEnded());
    // no screen sheet: the victory screen cannot open, and says so once, on the next frame
    h.Frames(2);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "Screen sheet has no row with a template for"));

    CountingGame other;
    Harness h2;
    KitGame::Register(&other);
    auto* late = h2.world().CreateGameObject("Flow")->AddComponent<PuzzleLevelFlow>();
    EXPECT_EQ(KitGame::Current(), &other);
    (void)late;
    KitGame::Unregister(&other);
}
