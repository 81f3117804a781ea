/*
 * Update drives the play: it moves the dragged soldier, spawns the wave's enemies and reports
 * victory once none are left, while the wall's OnDead reports failure. OnLevelEnd settles pay,
 * wave number and the fallen state, and LoadPanel fills the result screens from those values.
 * Soldiers and enemies are held as references that test false once their object is gone, so each
 * use checks them. After Start, gold changes only through SetGold, which stores and shows it at
 * once.
 */
#include "DefenceGame.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "LaneWalker.h"
#include "ResultPanels.h"
#include "kit/combat/BlockHPBar.h"
#include "kit/combat/HealthObject.h"
#include "kit/combat/ShotTower.h"
#include "kit/merge/LevelUpManager.h"
#include "kit/merge/LevelUpdater.h"
#include "kit/ui/PanelManager.h"
#include "kit/ui/PanelName.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/render/Camera.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLabel.h"

SALON_REGISTER(DefenceGame, LevelFlow) {
    t.Field("meleeSoldier", &DefenceGame::meleeSoldier);
    t.Field("rangedSoldier", &DefenceGame::rangedSoldier);
    t.Field("enemyPrefab", &DefenceGame::enemyPrefab);
    t.Field("board", &DefenceGame::board);
    t.Field("wall", &DefenceGame::wall);
    t.Field("laneStart", &DefenceGame::laneStart);
    t.Field("soldierRoot", &DefenceGame::soldierRoot);
    t.Field("enemyRoot", &DefenceGame::enemyRoot);
    t.Field("wallBar", &DefenceGame::wallBar);
    t.Field("goldText", &DefenceGame::goldText);
    t.Field("waveText", &DefenceGame::waveText);
    t.Field("clearedPanel", &DefenceGame::clearedPanel);
    t.Field("defeatPanel", &DefenceGame::defeatPanel);
    t.Field("gameConfig", &DefenceGame::gameConfig);
    t.Field("startGold", &DefenceGame::startGold);
    t.Field("meleePrice", &DefenceGame::meleePrice);
    t.Field("rangedPrice", &DefenceGame::rangedPrice);
    t.Method("BuyMelee", &DefenceGame::BuyMelee);
    t.Method("BuyRanged", &DefenceGame::BuyRanged);
    t.Method("StartWave", &DefenceGame::StartWave);
    t.Method("CloseCleared", &DefenceGame::CloseCleared);
    t.Method("Retry", &DefenceGame::Retry);
}

namespace {
// A wave: its enemies, their hit points and the seconds between two of them.
int WaveCount(int wave) { return 3 + wave; }
// Wave 1 sends 4 enemies with 8 hit points each, wave 3 sends 6 with 16.
int WaveHp(int wave) { return 4 + 4 * wave; }
// Gold for clearing the wave: 25 for wave 1, 45 for wave 3.
int WavePay(int wave) { return 15 + 10 * wave; }
constexpr float kSpawnGap = 1.2f;
// Half the extent of a cell a drop lands in, and how high a dragged soldier is lifted.
constexpr float kCellHalfX = 0.7f, kCellHalfZ = 0.9f, kLift = 0.6f;
}  // namespace

std::string DefenceGame::Key(const std::string& key) { return App::ProductName() + "_" + key; }

void DefenceGame::Awake() {
    if (KitGame::Current()) {
        Log::Warning("DefenceGame: a game is registered in this world already");
        return;
    }
    KitGame::Register(this);
}

void DefenceGame::OnDestroy() { KitGame::Unregister(this); }

void DefenceGame::Start() {
    // The child order fixes the cell indices that buying, dragging and SoldierAt use.
    if (Transform* b = board.Get())
        for (int i = 0; i < b->childCount(); ++i) cells_.push_back({Ref<Transform>(b->GetChild(i)), {}});
    if (cells_.empty()) Log::Error("DefenceGame: the board has no cells");
    // Only a missing key gives the starting gold. A stored 0 stays 0, and a negative value is
    // raised to 0.
    gold_ = PlayerPrefs::HasKey(Key("Gold")) ? std::max(0, PlayerPrefs::GetInt(Key("Gold"))) : startGold;
    if (HealthObject* w = wall.Get()) {
        // Added once here. Retry restores this same wall object, so it must not add the listener
        // again.
        w->OnDead.Add([this](HealthObject*) { LevelFailed(); });
        if (wallBar) wallBar->BindInit(w);
    }
    Refresh();
}

int DefenceGame::bestWave() const { return PlayerPrefs::GetInt(Key("BestWave"), 0); }

void DefenceGame::SetGold(int gold) {
    gold_ = gold;
    PlayerPrefs::SetInt(Key("Gold"), gold_);
    PlayerPrefs::Save();
    Refresh();
}

void DefenceGame::AddGold(int amount) {
    // Summed as a long long so that a large amount cannot overflow before the clamp. Taking 50
    // from a purse of 30 leaves 0.
    const long long sum = static_cast<long long>(gold_) + amount;
    SetGold(static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX)));
}

void DefenceGame::Refresh() {
    if (goldText) goldText->text = "Gold " + std::to_string(gold_);
    if (waveText) waveText->text = "Wave " + std::to_string(wave_) + (waveRunning_ ? " ..." : "");
}

// Null for an index past the end, an empty cell or a soldier without a LevelUpdater.
LevelUpdater* DefenceGame::SoldierAt(size_t cell) const {
    if (cell >= cells_.size()) return nullptr;
    GameObject* s = cells_[cell].soldier.Get();
    return s ? s->GetComponent<LevelUpdater>() : nullptr;
}

// Needs a valid cell index, and overwrites the cell's reference: a soldier already there has to be
// destroyed by the caller, as Drop does after a merge. Height 0 is the plane that ToBoard measures
// on.
GameObject* DefenceGame::Place(const GameObject& model, size_t cell) {
    Transform* place = cells_[cell].place.Get();
    GameObject* s = world()->Instantiate(model, soldierRoot.Get());
    Vector3 at = place ? place->position() : Vector3{};
    at.y = 0;
    s->transform()->SetPosition(at);
    // the sheet's attribute is the soldier's damage: its tower shoots with it
    if (LevelUpdater* lv = s->GetComponent<LevelUpdater>())
        if (ShotTower* tower = s->GetComponent<ShotTower>()) tower->bulletDamage = lv->attribute.damagePerHit;
    cells_[cell].soldier = Ref<GameObject>(s);
    return s;
}

// All checks come before Place and SetGold, so a refused purchase costs nothing. A missing model
// is a content error: it goes to the log and leaves lastRefusal empty.
bool DefenceGame::Buy(GameObject* model, int price, const char* what) {
    lastRefusal.clear();
    if (fallen_) {
        lastRefusal = "the wall has fallen: retry first";
        return false;
    }
    if (!model) {
        Log::Error(std::string("DefenceGame: no ") + what + " model is set");
        return false;
    }
    if (gold_ < price) {
        lastRefusal = std::string("a ") + what + " soldier costs " + std::to_string(price) + " gold, the purse holds " +
                      std::to_string(gold_);
        return false;
    }
    // Takes the first free cell in board order. A cell whose soldier object no longer exists
    // counts as free.
    auto freeCell = std::find_if(cells_.begin(), cells_.end(), [](const Cell& c) { return !c.soldier; });
    if (freeCell == cells_.end()) {
        lastRefusal = "no free cell: merge soldiers to make room";
        return false;
    }
    Place(*model, static_cast<size_t>(freeCell - cells_.begin()));
    SetGold(gold_ - price);
    return true;
}

void DefenceGame::BuyMelee() { Buy(meleeSoldier.Get(), meleePrice, "melee"); }
void DefenceGame::BuyRanged() { Buy(rangedSoldier.Get(), rangedPrice, "ranged"); }

// Meets the pointer's ray with the plane y = 0: from height 10 with direction y -0.5, t is 20. A
// nearly level ray is refused before the division, and a negative t means the plane lies behind
// the ray. When it returns false, the output is left unset.
bool DefenceGame::ToBoard(Vector2 screen, Vector3& at) const {
    Camera* cam = Camera::main();
    if (!cam) return false;
    Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
    if (std::fabs(ray.direction.y) < 1e-6f) return false;
    float t = -ray.origin.y / ray.direction.y;
    if (t < 0) return false;
    at = ray.GetPoint(t);
    return true;
}

int DefenceGame::CellAt(Vector2 screen) const {
    Vector3 p;
    if (!ToBoard(screen, p)) return -1;
    for (size_t i = 0; i < cells_.size(); ++i) {
        const Transform* c = cells_[i].place.Get();
        if (!c) continue;
        const Vector3 q = c->position();
        // Compared along the world's x and z axes, so a cell's rotation plays no part. A cell at x
        // 2 takes drops from about 1.3 to 2.7, and where two cells overlap the lower index wins.
        if (std::fabs(p.x - q.x) <= kCellHalfX && std::fabs(p.z - q.z) <= kCellHalfZ) return static_cast<int>(i);
    }
    return -1;
}

void DefenceGame::Update() {
    InputState& in = world()->input();
    const Vector2 at = in.pointerPosition();
    if (in.pointerDown() && dragFrom_ < 0 && !fallen_) {
        EventSystem* events = EventSystem::current();
        // A press on a button or panel must not also pick up the soldier behind it.
        const bool onUi = events && events->RaycastTopmost(at);
        const int cell = onUi ? -1 : CellAt(at);
        if (cell >= 0 && cells_[static_cast<size_t>(cell)].soldier) dragFrom_ = cell;
    }
    if (dragFrom_ >= 0) {
        GameObject* s = cells_[static_cast<size_t>(dragFrom_)].soldier.Get();
        Vector3 p;
        if (s && ToBoard(at, p)) s->transform()->SetPosition({p.x, kLift, p.z});
        // The second test ends the drag even if the frame with the release was not seen. Outside
        // the cells CellAt gives -1, which Drop takes as "put it back".
        if (in.pointerUp() || !in.pointerHeld()) {
            const int from = dragFrom_;
            dragFrom_ = -1;
            Drop(static_cast<size_t>(from), CellAt(at));
        }
    }

    if (waveRunning_) {
        spawnTimer_ += world()->deltaTime;
        // A loop, so that a long frame catches up: with 2.5 s on the timer two enemies set out and
        // 0.1 s is carried over.
        while (toSpawn_ > 0 && spawnTimer_ >= kSpawnGap) {
            spawnTimer_ -= kSpawnGap;
            SpawnEnemy();
        }
        // Destroyed enemies are dropped before the test below, which needs the list to be truly
        // empty.
        enemies_.erase(std::remove_if(enemies_.begin(), enemies_.end(), [](const Ref<GameObject>& e) { return !e; }),
                       enemies_.end());
        // The toSpawn_ test keeps the wave from ending while the lane is merely empty between two
        // spawns.
        if (toSpawn_ == 0 && enemies_.empty() && !fallen_) LevelVictory();  // once: the wave is over
    }
}

// A dragged soldier let go over a cell: onto its twin it merges into the next level, onto another
// soldier they change places, onto a free cell it moves there; anywhere else it goes back.
void DefenceGame::Drop(size_t from, int to) {
    GameObject* moving = cells_[from].soldier.Get();
    if (!moving) return;
    // Sets the soldier recorded for a cell back on the ground there, which also undoes the lift of
    // the drag. The cell references must be updated before it is called.
    auto home = [this](size_t cell) {
        GameObject* s = cells_[cell].soldier.Get();
        const Transform* place = cells_[cell].place.Get();
        if (s && place) s->transform()->SetPosition({place->position().x, 0, place->position().z});
    };
    lastRefusal.clear();
    if (to < 0 || static_cast<size_t>(to) == from) {
        home(from);
        return;
    }
    const size_t target = static_cast<size_t>(to);
    LevelUpdater* a = SoldierAt(from);
    LevelUpdater* b = SoldierAt(target);
    if (!b) {
        cells_[target].soldier = cells_[from].soldier;
        cells_[from].soldier = {};
        home(target);
        return;
    }
    LevelUpManager& levels = LevelUpManager::Instance();
    if (a && levels.IsCanMerge(a, b)) {
        // The result is a model that Place instantiates, not a finished soldier. If it is null,
        // nothing has been destroyed yet and the two change places below.
        if (GameObject* merged = levels.MergeTwoSoldier(a, b)) {
            world()->Destroy(cells_[from].soldier.Get());
            world()->Destroy(cells_[target].soldier.Get());
            cells_[from].soldier = {};
            Place(*merged, target);
            ++merges;
            return;
        }
    }
    // Reached when no merge was made. Equal level and type then mean there is no next level, so
    // the reason is recorded, and the soldiers still swap.
    if (a && a->level == b->level && a->type == b->type)
        lastRefusal = "level " + std::to_string(a->level) + " is the top: no merge";
    std::swap(cells_[from].soldier, cells_[target].soldier);
    home(from);
    home(target);
}

void DefenceGame::StartWave() {
    // After a fall only Retry clears fallen_, so no wave can start before it.
    if (waveRunning_ || fallen_) return;
    ClosePanels();
    BeginLevel();
    waveRunning_ = true;
    toSpawn_ = WaveCount(wave_);
    spawnTimer_ = kSpawnGap;  // the first enemy sets out at once
    Refresh();
}

void DefenceGame::SpawnEnemy() {
    if (!enemyPrefab) {
        Log::Error("DefenceGame: no enemy template is set");
        // Ends the spawn loop in Update, so the error is logged once and not for each enemy of the
        // wave.
        toSpawn_ = 0;
        return;
    }
    GameObject* e = world()->Instantiate(*enemyPrefab, enemyRoot.Get());
    e->transform()->SetPosition(laneStart);
    if (HealthObject* h = e->GetComponent<HealthObject>()) {
        h->hp = h->maxHp = WaveHp(wave_);
        // the fallen are taken off the lane at the end of the frame
        h->OnDead.Add([this](HealthObject* dead) { world()->Destroy(dead->gameObject()); });
    }
    if (LaneWalker* w = e->GetComponent<LaneWalker>()) w->wall = wall;
    enemies_.emplace_back(e);
    --toSpawn_;
}

// Leaves out enemies already marked for destruction, whose references stay in enemies_ until the
// object is really gone.
std::vector<HealthObject*> DefenceGame::Enemies() const {
    std::vector<HealthObject*> out;
    for (const Ref<GameObject>& e : enemies_)
        if (GameObject* go = e.Get(); go && !go->IsDestroying())
            if (HealthObject* h = go->GetComponent<HealthObject>()) out.push_back(h);
    return out;
}

void DefenceGame::OnLevelEnd(bool victory) {
    waveRunning_ = false;
    toSpawn_ = 0;
    if (victory) {
        ++wavesCleared;
        // Pay and number are taken before wave_ is raised: clearing wave 2 pays 35, records 2 as
        // cleared and moves on to 3.
        lastPaid = WavePay(wave_);
        lastCleared = wave_;
        // Set before SetGold, whose Save then writes the best wave and the purse together.
        if (wave_ > bestWave()) PlayerPrefs::SetInt(Key("BestWave"), wave_);
        ++wave_;
        SetGold(gold_ + lastPaid);
        return;
    }
    // From here on buying, picking up soldiers and starting a wave are refused until Retry.
    fallen_ = true;
    dragFrom_ = -1;
    PlayerPrefs::Save();
    ShowWall(false);  // it fell
    Refresh();
}

void DefenceGame::ShowWall(bool shown) {
    // Switches the wall's children and not the wall object itself, whose HealthObject Retry still
    // needs.
    if (HealthObject* w = wall.Get())
        for (int i = 0; i < w->transform()->childCount(); ++i) w->transform()->GetChild(i)->gameObject()->SetActive(shown);
}

void DefenceGame::LoadPanel(int panelName) {
    const PanelName name = static_cast<PanelName>(panelName);
    // The cleared screen reads lastCleared because OnLevelEnd has already moved wave_ on. A fall
    // leaves wave_ alone, so the defeat screen can show it directly.
    if (name == PanelName::Victory) {
        OpenInScene(name, clearedPanel.Get(), true);
        if (WaveClearedPanel* p = WaveClearedPanel::Instance()) p->Show(lastCleared, lastPaid);
    } else if (name == PanelName::Failure) {
        OpenInScene(name, defeatPanel.Get(), true);
        if (DefeatPanel* p = DefeatPanel::Instance()) p->Show(wave_, bestWave());
    } else {
        Log::Error("DefenceGame: no screen for " + PanelNameText(name));
    }
}

void DefenceGame::ClosePanels() {
    PanelManager& panels = PanelManager::Instance();
    // Closes result screens only while one is on top, and stops at any other panel or when none is
    // open.
    for (GameObject* top = panels.CurrentPanel(); top && (top == clearedPanel.Get() || top == defeatPanel.Get());
         top = panels.CurrentPanel())
        panels.PopoutPanel();
}

void DefenceGame::CloseCleared() { ClosePanels(); }

// A new run: the board and the lane cleared, the wall rebuilt, wave 1 again; the purse is kept,
// topped up to the starting gold so that a run can always begin.
void DefenceGame::Retry() {
    for (Cell& c : cells_) {
        if (GameObject* s = c.soldier.Get()) world()->Destroy(s);
        c.soldier = {};
    }
    for (const Ref<GameObject>& e : enemies_)
        if (GameObject* go = e.Get()) world()->Destroy(go);
    // Emptied at once and not left to Update, so that no enemy of the old run counts towards the
    // new wave 1.
    enemies_.clear();
    dragFrom_ = -1;
    BeginLevel();
    wave_ = 1;
    waveRunning_ = false;
    toSpawn_ = 0;
    fallen_ = false;
    ++runs;
    if (HealthObject* w = wall.Get()) {
        w->SetHealthStatu(w->maxHp, w->maxHp);
        if (wallBar) wallBar->BindInit(w);
    }
    ShowWall(true);
    ClosePanels();
    // A purse of 15 becomes 60 with the default starting gold, while 200 stays 200.
    SetGold(std::max(gold_, startGold));
}
