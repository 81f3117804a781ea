// The central object of a game run: registration as the one game manager, the start-up that builds
// the level and the main menu and restores the player's progress, the gold purse, the four upgrade
// tracks (hair strands, grow speed, income, guests) with their prices, the level flow and the
// game's events. Other components read its public fields directly.
//
// Prices are exact single-precision results: powf of a float base with the level converted to
// float, the products formed in the written order, then truncated toward zero to a 32-bit int
// (2^31 and more become 2,147,483,647).
#pragma once
#include <string>
#include <vector>

#include "kit/ui/LevelFlow.h"
#include "kit/ui/PanelName.h"
#include "platform/base/Event.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class GameConfig;
class GameObject;
class GoldPanel;
class LevelSceneData;
class PanelData;
class PanelManager;
class SceneManager;
class Transform;

using GameStatuEventHandler = Event<>;
using GameLevelStatuEventHandler = Event<int>;  // levelIndex: the row of the level sheet

class GameManager : public LevelFlow {
    SALON_TYPE(GameManager)
public:
    // The registered manager (the first one created in this run); nothing once it was destroyed.
    static GameManager* Instance();

    // ---- References set in the editor
    Ref<GameConfig> gameConfig;
    Ref<Transform> UIRoot;     // parent of the screens
    Ref<Transform> sceneRoot;  // parent of the level objects
    Ref<PanelData> panelSheet;
    Ref<LevelSceneData> sceneSheet;

    // ---- Tuning
    int hairMaxCount = 10;
    int initHairCount = 1;
    int maxGrowSpeedLevel = 10;
    float growSpeedInterval = 0.1f;  // seconds off the grow time per level
    int initGrowSpeedLevel = 1;
    float initGrowTime = 6;  // seconds, before any level is applied
    int maxIncomeLevel = 10;
    float incomeInterval = 2.5f;  // income per strand added per level
    int initIncomeLevel = 1;
    int initGuestCount = 1;

    // ---- Progress and economy
    int gold = 0;
    int curLevel = 0;  // row of the level sheet
    int currentHairCount = 0;
    int currentAddHairLevelMoney = 0;
    int currentGrowSpeedLevel = 0;
    float currentGrowTime = 0;  // seconds
    int currentUpGrowLevelMoney = 0;
    int currentIncomeLevel = 0;
    float currentIncomeCount = 0;  // gold per strand
    int currentUpIncomeLevelMoney = 0;
    int currentGuestCount = 0;
    int currentAddGuestMoney = 0;
    bool isFirstGame = false;
    bool isLevelFirstTap = true;  // until the first start tap of the current level
    std::vector<Ref<GoldPanel>> goldText;  // every registered gold counter, never removed

    // ---- Start-up records and the two stacks (fetched at start-up)
    std::vector<Ref<GameObject>> panels;  // every screen this manager instantiated
    std::vector<Ref<GameObject>> scenes;  // the level object made at start-up
    PanelManager* panelMgr = nullptr;
    SceneManager* sceneMgr = nullptr;

    // ---- Events; only OnGameExit is raised (at application quit)
    GameStatuEventHandler OnGameFirstLoaded;
    GameStatuEventHandler OnGameLoaded;
    GameStatuEventHandler OnGameStart;
    GameStatuEventHandler OnGameExit;
    GameLevelStatuEventHandler OnLevelStart;
    GameLevelStatuEventHandler OnLevelRestart;
    GameLevelStatuEventHandler OnLevelComplete;
    GameLevelStatuEventHandler OnLevelFailure;
    GameLevelStatuEventHandler OnLevelVictory;

    // ---- Hooks
    void Awake() override;              // registration
    void Start() override;              // start-up, once
    void OnApplicationQuit() override;  // raises OnGameExit
    void OnDestroy() override;          // Instance() reads nothing from now on

    // ---- Economy. Each update stores its value at once; 0 recomputes and stores.
    // Adds to the purse (saturating at the 32-bit bounds), rewrites every counter, stores the purse.
    void GameMangerGoldUpdate(int value = 0);
    void GameManagerUpdateHairCount(int value = 0);
    void GameManagerUpdateGrowSpeed(int level = 0);
    void GameManagerUpdateIncome(int level = 0);
    void GameManagerUpdateGuestCount(int value = 0);
    // Reprice from the current level and guest count, keep the price in its field and return it.
    int CalculateUpHairMoney();
    int CalculateUpGrowSpeedMoney();
    int CalculateUpIncomeMoney();
    int CalculateUpGuestCountMoney();
    // Debug action: adds 80,000,000 to the stored gold only (the live purse is untouched).
    void AddMoney();

    // The price rules, exposed for the screens and tests.
    // (powf(base, level) * scale) * powf(100, guests - 1), truncated.
    static int TrackPrice(float base, float scale, int level, int guestCount);
    // powf(100, guests - 1) * 2500, truncated.
    static int GuestPrice(int guestCount);
    // Float to int by truncation toward zero; 2^31 and more give INT_MAX, -2^31 and less INT_MIN,
    // NaN gives 0.
    static int TruncateToInt(float value);

    // ---- Start-up and screens
    void GameManagerInitData();
    // First-run values of the four tracks, then the guests are shown.
    void InitGameData();
    // Re-pushes a screen opened before (as a page), or instantiates it from the screen sheet.
    void GameManagerLoadPanel(PanelName name);

    // ---- Level flow (the level's end, once per level, and its result screen: LevelFlow)
    void NextLevel();
    void RestartLevel();
    void Retry();
    void ReportSceneVictory();
    void ReportSceneFail();
    // Debug action: deletes every key of the preference store.
    void ClearAllStore();

    // ---- Money text ("K"/"M" with at most two decimals)
    static std::string FormatMoneyValue(float value, bool Kdowninteger = false);

    // ---- IKitGame
    void LoadPanel(int panelName) override { GameManagerLoadPanel(static_cast<PanelName>(panelName)); }
    GameConfig* Config() override;

private:
    void RestoreProgress();
    // Keeps restored values the game can hold; one log line per corrected value.
    void ClampRestoredTracks();
    int ClampedLevelRow(int row) const;
    // Instantiates the current row's level and loads it on the scene stack; the new object or null.
    GameObject* LoadLevelRow(int row);
    void ReturnToMainMenu();

    bool started_ = false;
};
