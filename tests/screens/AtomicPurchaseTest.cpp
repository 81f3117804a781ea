// A purchase and the first run are each one commit of the save file: a
// store that dies at its Nth write (the program killed between two writes) leaves, once reopened,
// the progress of either before or after the event, never a mix (a free level, or gold lost).
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "core/GameManager.h"
#include "core/MyPlayerPref.h"
#include "core/SaveKey.h"
#include "platform/object/GameObject.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/PrefStore.h"
#include "platform/store/SqlitePrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"
#include "support/Harness.h"

namespace {
// The real store on disk until its Nth write (counted from Arm); that write and everything after
// it never happen, and the open connection is dropped as a killed program's would be (SQLite then
// forgets whatever transaction was open).
class DyingStore final : public PrefStore {
public:
    explicit DyingStore(const std::string& path) : inner_(OpenSqlitePrefStore(path)) {}

    void Arm(int n) {
        left_ = n;
        writes_ = 0;
    }
    bool died() const { return !inner_; }
    int writes() const { return writes_; }

    bool HasKey(const std::string& k) override { return inner_ && inner_->HasKey(k); }
    int GetInt(const std::string& k, int f) override { return inner_ ? inner_->GetInt(k, f) : f; }
    float GetFloat(const std::string& k, float f) override { return inner_ ? inner_->GetFloat(k, f) : f; }
    std::string GetString(const std::string& k, const std::string& f) override {
        return inner_ ? inner_->GetString(k, f) : f;
    }
    void SetInt(const std::string& k, int v) override {
        if (Write()) inner_->SetInt(k, v);
    }
    void SetFloat(const std::string& k, float v) override {
        if (Write()) inner_->SetFloat(k, v);
    }
    void SetString(const std::string& k, const std::string& v) override {
        if (Write()) inner_->SetString(k, v);
    }
    void DeleteKey(const std::string& k) override {
        if (Write()) inner_->DeleteKey(k);
    }
    void DeleteAll() override {
        if (Write()) inner_->DeleteAll();
    }
    void Save() override {
        if (inner_) inner_->Save();
    }
    void BeginTransaction() override {
        if (inner_) inner_->BeginTransaction();
    }
    bool CommitTransaction() override { return inner_ && inner_->CommitTransaction(); }
    void RollbackTransaction() override {
        if (inner_) inner_->RollbackTransaction();
    }
    int TransactionDepth() const override { return inner_ ? inner_->TransactionDepth() : 0; }

private:
    bool Write() {
        if (!inner_) return false;
        ++writes_;
        if (left_ > 0 && --left_ == 0) {
            inner_.reset();
            return false;
        }
        return true;
    }

    std::unique_ptr<PrefStore> inner_;
    int left_ = 0;
    int writes_ = 0;
};

// gold, hair count, grow-speed level, income level, guest count, level row, first-run marker.
using Progress = std::array<int, 7>;

std::string Text(const Progress& p) {
    std::string s;
    for (int v : p) s += std::to_string(v) + " ";
    return s;
}

Progress ReadBack(const std::string& path) {
    Prefs::SetCurrent(OpenSqlitePrefStore(path));
    auto get = [](const char* key) { return MyPlayerPref::IsHaveKey(key) ? MyPlayerPref::GetInt(key) : -1; };
    Progress p{get(SaveKey::CurrentGold),        get(SaveKey::CurrentHairCount), get(SaveKey::CurrentGrowSpeedLevel),
               get(SaveKey::CurrentIncomeLevel), get(SaveKey::CurrentGuestCount), get(SaveKey::CurrentLevel),
               get(SaveKey::IsFirstLoad)};
    Prefs::SetCurrent(nullptr);
    return p;
}

struct Event {
    const char* name;
    Progress saved;  // the save before the launch; a first-run marker of -1 is a first launch
    // What the player does once the salon runs; `arm` starts the count of writes to the death
    // (a first launch is armed before the scene loads).
    std::function<void(Harness&, const std::function<void()>& arm)> act;
};

void PrintTo(const Event& e, std::ostream* os) { *os << e.name; }

void ClickOn(Harness& h, GameObject* widget) {
    ASSERT_NE(widget, nullptr);
    Rect r = static_cast<RectTransform*>(widget->transform())->ScreenRect();
    h.Click({r.x + r.width / 2, r.y + r.height / 2});
}

void OpenUpgradeScreen(Harness& h) { ClickOn(h, MainMenuPanel::Instance()->tapToStartButton.Get()); }

// A purchase by a click on its button, the upgrade screen open.
auto Purchase(Ref<Button> UpgradePanel::*button) {
    return [button](Harness& h, const std::function<void()>& arm) {
        OpenUpgradeScreen(h);
        arm();
        ClickOn(h, (UpgradePanel::Instance()->*button)->gameObject());
    };
}

class AtomicPurchaseTest : public ::testing::TestWithParam<Event> {
protected:
    // Launches with the event's save and runs the event; the store dies at its Nth write of the
    // event (0: never). Returns the writes the event made; `after` holds the reopened save.
    int Run(int n) {
        const Event& e = GetParam();
        Harness h;
        std::string path = h.TempFolder() + "/prefs.db";
        const bool firstLaunch = e.saved[6] == -1;
        if (!firstLaunch) {
            Prefs::SetCurrent(OpenSqlitePrefStore(path));
            const char* keys[] = {SaveKey::CurrentGold,        SaveKey::CurrentHairCount, SaveKey::CurrentGrowSpeedLevel,
                                  SaveKey::CurrentIncomeLevel, SaveKey::CurrentGuestCount, SaveKey::CurrentLevel,
                                  SaveKey::IsFirstLoad};
            for (int i = 0; i < 7; ++i) MyPlayerPref::SetInt(keys[i], e.saved[i]);
        }
        Prefs::SetCurrent(nullptr);  // one store on the save at a time: the first lets go of it
        auto store = std::make_unique<DyingStore>(path);
        DyingStore* dying = store.get();
        Prefs::SetCurrent(std::move(store));
        auto arm = [dying, n] { dying->Arm(n); };
        if (firstLaunch) arm();
        EXPECT_TRUE(SceneLoader::LoadScene(h.world(), "Scenes/Main"));
        h.Frames(2);
        if (e.act) e.act(h, arm);
        int writes = dying->writes();
        Prefs::SetCurrent(nullptr);  // the connection closes (a dead one is gone already)
        after = ReadBack(path);
        return writes;
    }

    Progress after{};
};

TEST_P(AtomicPurchaseTest, DeathAtEveryWriteLeavesTheStateOfBeforeOrAfter) {
    const Event& e = GetParam();
    // The whole event without a death: how many writes it makes and the state it leaves.
    const int writes = Run(0);
    ASSERT_GT(writes, 1) << "the event makes fewer than two writes; nothing to tear apart";
    const Progress done = after;
    const Progress before = e.saved[6] == -1 ? Progress{-1, -1, -1, -1, -1, -1, -1} : e.saved;
    ASSERT_NE(Text(before), Text(done));
    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE(std::string(e.name) + ": death at write " + std::to_string(n) + " of " + std::to_string(writes));
        Run(n);
        EXPECT_TRUE(Text(after) == Text(before) || Text(after) == Text(done))
            << "after reopening: " << Text(after) << "\nbefore: " << Text(before) << "\nafter:  " << Text(done);
    }
}

// Saves: gold, hair, grow, income, guests, level row, first-run marker.
const Event kEvents[] = {
    {"first run", {0, 0, 0, 0, 0, 0, -1}, nullptr},
    {"hair", {5000, 3, 3, 3, 1, 0, 1}, Purchase(&UpgradePanel::addhair_btn)},
    {"grow speed", {5000, 3, 3, 3, 1, 0, 1}, Purchase(&UpgradePanel::growSpeed_btn)},
    {"income", {5000, 3, 3, 3, 1, 0, 1}, Purchase(&UpgradePanel::income_btn)},
    {"guest", {5000, 10, 10, 10, 1, 0, 1}, Purchase(&UpgradePanel::newGuest_btn)},
};

INSTANTIATE_TEST_SUITE_P(Events, AtomicPurchaseTest, ::testing::ValuesIn(kEvents),
                         [](const auto& info) {
                             std::string s = info.param.name;
                             for (char& c : s)
                                 if (c == ' ') c = '_';
                             return s;
                         });
}  // namespace
