// Two game runs in one process: each world has its own scene stack, screen stack, tables, resource
// store, game registration, commands and scene singletons, so loading the salon in a second world
// leaves the first one's level, roster and registration alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/GameManager.h"
#include "kit/services/CSVLoader.h"
#include "kit/services/CommandRunner.h"
#include "kit/services/KitGame.h"
#include "kit/services/SceneManager.h"
#include "kit/ui/PanelManager.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "salon/CustomerManager.h"
#include "salon/VibratorManager.h"
#include "support/Harness.h"

namespace {
// What one run holds, read while its world is the current one.
struct RunView {
    SceneManager* scenes;
    PanelManager* screens;
    CSVLoader* tables;
    CommandRunner* commands;
    IKitGame* game;
    CustomerManager* roster;
    VibratorManager* haptics;
    Object* panelSheet;
    Ref<BaseScene> level;

    static RunView Now() {
        return {&SceneManager::Instance(), &PanelManager::Instance(), &CSVLoader::Instance(),
                &CommandRunner::Instance(), KitGame::Current(), CustomerManager::Instance(),
                VibratorManager::Instance(), Resources::Load("Data/PanelData"),
                SceneManager::Instance().currentSceneRoot};
    }
};
}  // namespace

TEST(TwoWorlds, ASecondRunInTheProcessNeverSeesNorDisturbsTheFirst) {
    auto first = std::make_unique<Harness>();
    ASSERT_TRUE(SceneLoader::LoadScene(first->world(), "Scenes/Main"));
    first->Frames(2);
    const RunView a = RunView::Now();
    ASSERT_TRUE(a.level);
    ASSERT_NE(a.game, nullptr);
    ASSERT_NE(a.roster, nullptr);
    CommandRunner::Instance().RegisterCommand("only-in-first", [](const std::vector<std::string>&) {});

    {
        Harness second;  // its world is the current one from here on
        std::string folder = second.TempFolder();
        std::ofstream(folder + "/Prices.csv") << "*id,price\n1,20\n";
        ASSERT_TRUE(SceneLoader::LoadScene(second.world(), "Scenes/Main"));
        second.Frames(2);
        Resources::SetRoot(folder);
        CSVLoader::Instance().LoadTable("", "Prices");
        Resources::SetRoot("");
        const RunView b = RunView::Now();

        EXPECT_NE(b.scenes, a.scenes);
        EXPECT_NE(b.screens, a.screens);
        EXPECT_NE(b.tables, a.tables);
        EXPECT_NE(b.commands, a.commands);
        EXPECT_FALSE(CommandRunner::Instance().HasCommand("only-in-first"));
        EXPECT_NE(b.game, a.game);
        EXPECT_NE(b.roster, a.roster);
        ASSERT_NE(b.haptics, nullptr);
        EXPECT_NE(b.haptics, a.haptics) << "the second run's cuts pulse through its own manager";
        EXPECT_NE(b.panelSheet, a.panelSheet) << "each run loads its own assets";
        EXPECT_NE(b.level.Get(), a.level.Get());

        first->Frames(1);  // the first world's end-of-frame destruction runs
        EXPECT_TRUE(a.level) << "the second run's level load quit the first run's level";
    }

    // Back in the first run, with the second one gone.
    first->Frames(1);
    EXPECT_TRUE(a.level);
    EXPECT_EQ(SceneManager::Instance().currentSceneRoot.Get(), a.level.Get());
    EXPECT_EQ(KitGame::Current(), a.game) << "the second run's manager took or cleared the registration";
    EXPECT_EQ(CustomerManager::Instance(), a.roster);
    EXPECT_EQ(VibratorManager::Instance(), a.haptics);
    EXPECT_EQ(CSVLoader::Instance().Table("Prices"), nullptr) << "a table of the second run";
    EXPECT_TRUE(CommandRunner::Instance().HasCommand("only-in-first"));
    EXPECT_EQ(Resources::Load("Data/PanelData"), a.panelSheet);
}
