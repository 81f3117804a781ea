/*
 * Keeps the salon's progress (purse, hair, grow speed, income, guests) and loads its levels and
 * screens. Awake registers one manager per world; Start then loads the level and main menu once
 * and either sets up a new save or restores and clamps the old one. The update methods take a
 * change rather than a total, save the result and, for the tracks and guests, work out the next
 * price, so calling them with 0 refreshes everything derived. Track prices depend on the guest
 * count, which must therefore be set before they are computed.
 */
#include "core/GameManager.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "core/GoldPanel.h"
#include "core/MoneyText.h"
#include "core/MyPlayerPref.h"
#include "core/SaveKey.h"
#include "effects/GameConfig.h"
#include "kit/services/BaseScene.h"
#include "kit/services/LevelSceneData.h"
#include "kit/services/MyLogger.h"
#include "kit/services/OriginScene.h"
#include "kit/services/SceneManager.h"
#include "kit/ui/PanelData.h"
#include "kit/ui/PanelManager.h"
#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/object/WorldOne.h"
#include "platform/store/PrefStore.h"
#include "salon/CustomerManager.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"

// Members are registered under the quoted names, which are separate from the C++ ones: renaming a
// member does not change the string, nor what a lookup by name has to ask for.
SALON_REGISTER(GameManager, LevelFlow) {
    t.Field("gameConfig", &GameManager::gameConfig);
    t.Field("UIRoot", &GameManager::UIRoot);
    t.Field("sceneRoot", &GameManager::sceneRoot);
    t.Field("panelSheet", &GameManager::panelSheet);
    t.Field("sceneSheet", &GameManager::sceneSheet);

    t.Field("hairMaxCount", &GameManager::hairMaxCount);
    t.Field("initHairCount", &GameManager::initHairCount);
    t.Field("maxGrowSpeedLevel", &GameManager::maxGrowSpeedLevel);
    t.Field("growSpeedInterval", &GameManager::growSpeedInterval);
    t.Field("initGrowSpeedLevel", &GameManager::initGrowSpeedLevel);
    t.Field("initGrowTime", &GameManager::initGrowTime);
    t.Field("maxIncomeLevel", &GameManager::maxIncomeLevel);
    t.Field("incomeInterval", &GameManager::incomeInterval);
    t.Field("initIncomeLevel", &GameManager::initIncomeLevel);
    t.Field("initGuestCount", &GameManager::initGuestCount);

    t.Field("gold", &GameManager::gold);
    t.Field("curLevel", &GameManager::curLevel);
    t.Field("currentHairCount", &GameManager::currentHairCount);
    t.Field("currentAddHairLevelMoney", &GameManager::currentAddHairLevelMoney);
    t.Field("currentGrowSpeedLevel", &GameManager::currentGrowSpeedLevel);
    t.Field("currentGrowTime", &GameManager::currentGrowTime);
    t.Field("currentUpGrowLevelMoney", &GameManager::currentUpGrowLevelMoney);
    t.Field("currentIncomeLevel", &GameManager::currentIncomeLevel);
    t.Field("currentIncomeCount", &GameManager::currentIncomeCount);
    t.Field("currentUpIncomeLevelMoney", &GameManager::currentUpIncomeLevelMoney);
    t.Field("currentGuestCount", &GameManager::currentGuestCount);
    t.Field("currentAddGuestMoney", &GameManager::currentAddGuestMoney);
    t.Field("isFirstGame", &GameManager::isFirstGame);
    t.Field("isLevelFirstTap", &GameManager::isLevelFirstTap);

    t.Method("AddMoney", &GameManager::AddMoney);
    t.Method("NextLevel", &GameManager::NextLevel);
    t.Method("RestartLevel", &GameManager::RestartLevel);
    t.Method("Retry", &GameManager::Retry);
    t.Method("ReportSceneVictory", &GameManager::ReportSceneVictory);
    t.Method("ReportSceneFail", &GameManager::ReportSceneFail);
    t.Method("ClearAllStore", &GameManager::ClearAllStore);
}

namespace {
// The registered manager of a run (a world), so runs in one process do not see each other; the
// slot's `released` is the manager's application-is-quit flag.
using TheManager = WorldOne<GameManager, Lifetime::FirstWins>;

// Adds in 64 bits, where two ints cannot overflow, and then clamps: INT_MAX + 1 stays INT_MAX. A
// negative b works too, stopping at INT_MIN.
int SaturatingAdd(int a, int b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

// Brings a restored value into [lo, hi]; one log line when it had to.
int Clamped(const char* what, int value, int lo, int hi) {
    // Both bounds are inclusive, and lo must not exceed hi. A guest count of 9 with bounds 1..4
    // becomes 4, and 0 becomes 1.
    if (value >= lo && value <= hi) return value;
    int fixed = value < lo ? lo : hi;
    Log::Warning(std::string("Saved ") + what + " " + std::to_string(value) + " is outside " + std::to_string(lo) +
                 ".." + std::to_string(hi) + "; using " + std::to_string(fixed));
    return fixed;
}
}  // namespace

GameManager* GameManager::Instance() {
    TheManager::Slot* s = TheManager::Current();
    // Callers must expect null: there may be no current slot, and once the registered manager has
    // been destroyed its released flag hides the object.
    if (!s || s->released) return nullptr;
    return s->object.Get();
}

// ---------------------------------------------------------------- hooks

void GameManager::Awake() {
    if (!TheManager::Register(*world(), this)) return;  // a later manager is neither registered nor destroyed
    world()->DontDestroyOnLoad(gameObject());
    KitGame::Register(this);
}

void GameManager::Start() {
    // A manager that lost the registration in Awake still gets here, and the comparison with the
    // registered one keeps it from loading a second level and menu. started_ makes a repeated call
    // harmless.
    if (started_ || TheManager::GetIn(*world()) != this) return;
    started_ = true;
    GameManagerInitData();
}

void GameManager::OnApplicationQuit() { OnGameExit.Invoke(); }

void GameManager::OnDestroy() {
    TheManager::Slot& s = TheManager::Of(*world());
    // Destroying a manager that was never registered must not mark the slot released, or
    // Instance() would return null while the real one is still alive.
    if (s.object.Raw() == this) s.released = true;
    KitGame::Unregister(this);
}

GameConfig* GameManager::Config() { return gameConfig.Get(); }

// ---------------------------------------------------------------- prices

int GameManager::TruncateToInt(float value) {
    // Converting NaN or an out-of-range float to int is undefined behaviour, so those cases are
    // settled before the cast. The bound is written as 2^31 because a float cannot hold INT_MAX
    // exactly.
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);  // toward zero
}

// The price grows by the factor base per level and a hundredfold per guest. With base 1.35 and
// scale 15, level 1 costs 20 (20.25 truncated) with one guest and 2025 with two. The named floats
// fix the order of rounding; regrouping the product could shift a price by a unit.
int GameManager::TrackPrice(float base, float scale, int level, int guestCount) {
    // Each step rounded to single precision, in the written order: (base^L * scale) * 100^(g-1).
    float power = std::pow(base, static_cast<float>(level));
    float scaled = power * scale;
    float guests = std::pow(100.0f, static_cast<float>(guestCount - 1));
    float price = scaled * guests;
    return TruncateToInt(price);
}

// The price of the next guest, given how many there are: 2500 with one, 250000 with two, 25000000
// with three. With four the product is 2.5 billion, beyond an int, so TruncateToInt returns
// INT_MAX.
int GameManager::GuestPrice(int guestCount) {
    float guests = std::pow(100.0f, static_cast<float>(guestCount - 1));
    float price = guests * 2500.0f;
    return TruncateToInt(price);
}

// The price is kept in the field as well as returned, so the field shows the hair and guest counts
// as they were at the last call. The three methods below work the same way.
int GameManager::CalculateUpHairMoney() {
    currentAddHairLevelMoney = TrackPrice(1.35f, 15.0f, currentHairCount, currentGuestCount);
    return currentAddHairLevelMoney;
}

int GameManager::CalculateUpGrowSpeedMoney() {
    currentUpGrowLevelMoney = TrackPrice(1.31f, 15.2f, currentGrowSpeedLevel, currentGuestCount);
    return currentUpGrowLevelMoney;
}

int GameManager::CalculateUpIncomeMoney() {
    currentUpIncomeLevelMoney = TrackPrice(1.33f, 15.0f, currentIncomeLevel, currentGuestCount);
    return currentUpIncomeLevelMoney;
}

int GameManager::CalculateUpGuestCountMoney() {
    currentAddGuestMoney = GuestPrice(currentGuestCount);
    return currentAddGuestMoney;
}

// ---------------------------------------------------------------- economy

void GameManager::GameMangerGoldUpdate(int value) {
    // Long play reaches the 32-bit bound (income grows a hundredfold per guest): the purse stops
    // there instead of wrapping to a negative amount.
    gold = SaturatingAdd(gold, value);
    // Counters whose Ref yields null are skipped but stay in the list. A change of 0 still comes
    // through here, which is how callers repaint the counters and store the purse.
    for (const Ref<GoldPanel>& counter : goldText)
        if (GoldPanel* p = counter.Get()) p->UpdateGoldText(gold);
    MyPlayerPref::SetInt(SaveKey::CurrentGold, gold);
}

// value is added to the count, not assigned. The price is computed after the addition, so it is
// the one for the next purchase.
void GameManager::GameManagerUpdateHairCount(int value) {
    currentHairCount = SaturatingAdd(currentHairCount, value);
    MyPlayerPref::SetInt(SaveKey::CurrentHairCount, currentHairCount);
    CalculateUpHairMoney();
}

void GameManager::GameManagerUpdateGrowSpeed(int level) {
    currentGrowSpeedLevel = SaturatingAdd(currentGrowSpeedLevel, level);
    float taken = growSpeedInterval * static_cast<float>(currentGrowSpeedLevel);
    // Worked out from initGrowTime each time instead of being lowered step by step, so repeated
    // calls with 0 cannot make it drift. With a start time of 10 and an interval of 0.5, level 4
    // gives 8.
    currentGrowTime = initGrowTime - taken;
    MyPlayerPref::SetInt(SaveKey::CurrentGrowSpeedLevel, currentGrowSpeedLevel);
    CalculateUpGrowSpeedMoney();
}

void GameManager::GameManagerUpdateIncome(int level) {
    currentIncomeLevel = SaturatingAdd(currentIncomeLevel, level);
    // Derived from the level alone, so the level is all that has to be saved.
    currentIncomeCount = incomeInterval * static_cast<float>(currentIncomeLevel);
    MyPlayerPref::SetInt(SaveKey::CurrentIncomeLevel, currentIncomeLevel);
    CalculateUpIncomeMoney();
}

void GameManager::GameManagerUpdateGuestCount(int value) {
    currentGuestCount = SaturatingAdd(currentGuestCount, value);
    MyPlayerPref::SetInt(SaveKey::CurrentGuestCount, currentGuestCount);
    // The track prices follow when the purchase resets the tracks.
    CalculateUpGuestCountMoney();
}

void GameManager::AddMoney() {
    MyPlayerPref::SetInt(SaveKey::CurrentGold, SaturatingAdd(MyPlayerPref::GetInt(SaveKey::CurrentGold), 80000000));
}

std::string GameManager::FormatMoneyValue(float value, bool Kdowninteger) { return FormatMoneyText(value, Kdowninteger); }

// ---------------------------------------------------------------- start-up

void GameManager::GameManagerInitData() {
    // Read before the marker is written further down. What counts is whether the key exists, not
    // its value.
    isFirstGame = !MyPlayerPref::IsHaveKey(SaveKey::IsFirstLoad);
    panelMgr = &PanelManager::Instance();
    sceneMgr = &SceneManager::Instance();
    curLevel = MyPlayerPref::IsHaveKey(SaveKey::CurrentLevel) ? MyPlayerPref::GetInt(SaveKey::CurrentLevel) : 0;
    // From here curLevel is a valid row, or -1 when the sheet is missing or empty; the test below
    // relies on that before it indexes the table.
    curLevel = ClampedLevelRow(curLevel);

    GameObject* level = nullptr;
    if (sceneSheet && curLevel >= 0 && sceneSheet->Table[curLevel].prefeb)
        level = world()->Instantiate(*sceneSheet->Table[curLevel].prefeb, sceneRoot.Get());
    else
        Log::Error("Level sheet row " + std::to_string(curLevel) + " has no level template; no level is loaded");

    GameObject* menu = nullptr;
    const PanelDataRow* menuRow = panelSheet ? panelSheet->Find(MainMenuPanel::panelName) : nullptr;
    if (menuRow && menuRow->prefeb)
        menu = world()->Instantiate(*menuRow->prefeb, UIRoot.Get());
    else
        Log::Error("Screen sheet has no row with a template for MainMenu; no main menu is shown");

    if (menu) panels.push_back(Ref<GameObject>(menu));
    if (level) scenes.push_back(Ref<GameObject>(level));
    if (menu) panelMgr->LoadPanel(MainMenuPanel::panelName, menu, false);

    if (level) {
        if (BaseScene* scene = level->GetComponent<BaseScene>())
            sceneMgr->LoadScene(scene->SceneKey(), scene, true);
        else
            Log::Error("Level template of row " + std::to_string(curLevel) + " has no BaseScene component");
    }

    // The first-run marker and the tracks, or the restored progress written back, are one commit:
    // a crash in between must not leave a marker without the tracks it stands for.
    PrefTransaction save;
    // A first run stores the marker and the starting tracks. The purse is not written on this
    // path, and the commit has to come before the early return.
    if (isFirstGame) {
        MyPlayerPref::SetInt(SaveKey::IsFirstLoad, 1);
        InitGameData();
        save.Commit();
        Log::Info("-----------------");  // the end of the start-up, on either path
        return;
    }

    // The calls with 0 that follow add nothing. They derive the grow time, income and prices from
    // the restored levels and write the clamped values back, so a value that had to be corrected
    // is also corrected in the store.
    RestoreProgress();
    GameMangerGoldUpdate(0);
    GameManagerUpdateHairCount(0);
    GameManagerUpdateGrowSpeed(0);
    GameManagerUpdateIncome(0);
    GameManagerUpdateGuestCount(0);
    save.Commit();
    if (CustomerManager* guests = CustomerManager::Instance()) guests->ShowCustomer(currentGuestCount);
    Log::Info("-----------------");
}

// All four counts are assigned before the first update because each track price reads
// currentGuestCount. Were it still 0 at that point, 100^(0-1) would make the prices a hundredth of
// what they should be.
void GameManager::InitGameData() {
    currentHairCount = initHairCount;
    currentGrowSpeedLevel = initGrowSpeedLevel;
    currentIncomeLevel = initIncomeLevel;
    currentGuestCount = initGuestCount;
    GameManagerUpdateHairCount(0);
    GameManagerUpdateGrowSpeed(0);
    GameManagerUpdateIncome(0);
    GameManagerUpdateGuestCount(0);
    if (CustomerManager* guests = CustomerManager::Instance()) guests->ShowCustomer(currentGuestCount);
}

void GameManager::RestoreProgress() {
    auto read = [](const char* key, int fallback) {
        // The fallback applies key by key, so a save that lacks one track still restores the
        // others.
        return MyPlayerPref::IsHaveKey(key) ? MyPlayerPref::GetInt(key) : fallback;
    };
    // All five are read before anything is repriced, so every price uses the restored guest count.
    gold = read(SaveKey::CurrentGold, 0);
    currentHairCount = read(SaveKey::CurrentHairCount, initHairCount);
    currentGrowSpeedLevel = read(SaveKey::CurrentGrowSpeedLevel, initGrowSpeedLevel);
    currentIncomeLevel = read(SaveKey::CurrentIncomeLevel, initIncomeLevel);
    currentGuestCount = read(SaveKey::CurrentGuestCount, initGuestCount);
    ClampRestoredTracks();
}

void GameManager::ClampRestoredTracks() {
    // A damaged or edited save must not give a negative grow time, a price for a level that does
    // not exist or a guest without a seat.
    int seats = 4;
    // The number of seats comes from the customer list if there is one. An empty list keeps the
    // default of 4, since 0 seats would put the upper bound below the lower bound of 1.
    if (CustomerManager* guests = CustomerManager::Instance())
        if (!guests->allCustomers.empty()) seats = static_cast<int>(guests->allCustomers.size());
    gold = Clamped("gold", gold, 0, INT_MAX);
    // At least the strands a new guest starts with: a count of 0 would run growth cycles with no
    // strand at all.
    currentHairCount = Clamped("hair count", currentHairCount, initHairCount, hairMaxCount);
    // Capping the level also bounds the grow time derived from it, which shrinks by
    // growSpeedInterval per level.
    currentGrowSpeedLevel = Clamped("grow-speed level", currentGrowSpeedLevel, 0, maxGrowSpeedLevel);
    currentIncomeLevel = Clamped("income level", currentIncomeLevel, 0, maxIncomeLevel);
    currentGuestCount = Clamped("guest count", currentGuestCount, 1, seats);
}

// Unlike Clamped, a row past the end goes to the first row and not the last: with 3 rows, 5
// becomes 0. The result of -1 means there is no row at all, and callers must not index with it.
int GameManager::ClampedLevelRow(int row) const {
    int rows = sceneSheet ? static_cast<int>(sceneSheet->Table.size()) : 0;
    if (rows == 0) {
        Log::Error("The level sheet has no rows");
        return -1;
    }
    if (row >= 0 && row < rows) return row;
    Log::Warning("Saved level row " + std::to_string(row) + " has no row in the level sheet (" + std::to_string(rows) +
                 " rows); using row 0");
    return 0;
}

// ---------------------------------------------------------------- screens

void GameManager::GameManagerLoadPanel(PanelName name) {
    // Fetched on demand, so this also works if it is called before the start-up has set the
    // pointer.
    if (!panelMgr) panelMgr = &PanelManager::Instance();
    if (GameObject* panel = OpenFromSheet(name, panelSheet.Get(), UIRoot.Get())) panels.push_back(Ref<GameObject>(panel));
}

// ---------------------------------------------------------------- level flow

void GameManager::NextLevel() {
    BeginLevel();
    PrefTransaction save;  // the level row and the purse stored with it
    int rows = sceneSheet ? static_cast<int>(sceneSheet->Table.size()) : 0;
    // Wraps after the last row: with 3 rows it goes 0, 1, 2, 0. With one row or none it gives 0.
    curLevel = curLevel < rows - 1 ? curLevel + 1 : 0;
    MyPlayerPref::SetInt(SaveKey::CurrentLevel, curLevel);
    LoadLevelRow(curLevel);
    ReturnToMainMenu();
    // The commit has to follow ReturnToMainMenu, because the purse is written there by its
    // GameMangerGoldUpdate(0).
    save.Commit();
}

// curLevel stays as it is, so there is no row to save and no transaction to group.
void GameManager::RestartLevel() {
    BeginLevel();
    LoadLevelRow(curLevel);
    ReturnToMainMenu();
}

void GameManager::Retry() { RestartLevel(); }

GameObject* GameManager::LoadLevelRow(int row) {
    // The bounds are tested before Table[row] is touched, so any row may be passed, including the
    // -1 from ClampedLevelRow.
    if (!sceneSheet || row < 0 || row >= static_cast<int>(sceneSheet->Table.size()) ||
        !sceneSheet->Table[row].prefeb) {
        Log::Error("Level sheet row " + std::to_string(row) + " has no level template; the level is not reloaded");
        return nullptr;
    }
    GameObject* level = world()->Instantiate(*sceneSheet->Table[row].prefeb, sceneRoot.Get());
    BaseScene* scene = level->GetComponent<BaseScene>();
    if (!scene) {
        Log::Error("Level template of row " + std::to_string(row) + " has no BaseScene component");
        // The instance is already in the world at this point, so it is returned even though the
        // scene manager is not told about it.
        return level;
    }
    if (!sceneMgr) sceneMgr = &SceneManager::Instance();
    sceneMgr->LoadScene(scene->SceneKey(), scene, true);
    return level;
}

void GameManager::ReturnToMainMenu() {
    if (!panelMgr) panelMgr = &PanelManager::Instance();
    MainMenuPanel* menu = MainMenuPanel::Instance();
    GameObject* menuObject = menu ? menu->gameObject() : nullptr;
    // Pops a panel unless the menu is already the current one. Without a menu the comparison is
    // with null, so a panel that is open is still popped.
    if (panelMgr->CurrentPanel() != menuObject) panelMgr->PopoutPanel();
    if (menu) {
        if (Animator* a = menu->My_Animator()) a->SetBool("isShow", true);
        if (GameObject* button = menu->tapToStartButton.Get()) button->SetActive(true);
    }
    GameMangerGoldUpdate(0);
    // Set again so that the reloaded level counts its next tap as the first.
    isLevelFirstTap = true;
}

void GameManager::ReportSceneVictory() {
    if (!panelMgr) panelMgr = &PanelManager::Instance();
    MainMenuPanel* menu = MainMenuPanel::Instance();
    if (panelMgr->CurrentPanel() != (menu ? menu->gameObject() : nullptr)) panelMgr->PopoutPanel();
    if (!sceneMgr) sceneMgr = &SceneManager::Instance();
    // If the current scene is null or not an OriginScene the cast yields null and the victory goes
    // no further, although the panel has been popped by then.
    if (auto* scene = dynamic_cast<OriginScene*>(sceneMgr->currentSceneRoot.Get())) scene->SceneSuccess();
}

// Follows the same path as ReportSceneVictory, ending in SceneFail.
void GameManager::ReportSceneFail() {
    if (!panelMgr) panelMgr = &PanelManager::Instance();
    MainMenuPanel* menu = MainMenuPanel::Instance();
    if (panelMgr->CurrentPanel() != (menu ? menu->gameObject() : nullptr)) panelMgr->PopoutPanel();
    if (!sceneMgr) sceneMgr = &SceneManager::Instance();
    if (auto* scene = dynamic_cast<OriginScene*>(sceneMgr->currentSceneRoot.Get())) scene->SceneFail();
}

// Empties the whole preference store, not just the keys used here; the fields in memory keep their
// values. The first-run marker goes too, so a start-up that finds it missing sets up a new game.
void GameManager::ClearAllStore() { PlayerPrefs::DeleteAll(); }
