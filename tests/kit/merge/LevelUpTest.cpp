// The level-up sheet: the game's own sheet at "Data/LevelUpSheet", and small sheets in the test
// resource store (tests/fixtures/Resources/LevelUp).
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/merge/LevelUpManager.h"
#include "kit/merge/LevelUpSheetData.h"
#include "kit/merge/LevelUpdater.h"
#include "kit/merge/MergeManager.h"
#include "platform/scene/Resources.h"
#include "support/Harness.h"

namespace {
// Hands back the component on the loaded template itself, not on a copy, so tests can compare
// object pointers with what the manager returns. Null means either that the template did not load
// or that it has no LevelUpdater.
LevelUpdater* Model(const std::string& path) {
    GameObject* tpl = Resources::LoadTemplate(path);
    return tpl ? tpl->GetComponent<LevelUpdater>() : nullptr;
}

// Counts the captured lines of one level that contain the text. An empty text is found in every
// string, so passing "" counts all lines of that level.
int CountLogged(LogLevel level, std::string_view text) {
    int n = 0;
    for (const LogLine& l : Log::Captured()) n += l.level == level && l.text.find(text) != std::string::npos;
    return n;
}

// Points the resource store at the fixture sheets for the length of one test. The harness is a
// member, so it is built before SetUp changes the root and destroyed after TearDown has put the
// empty root back.
class LevelUpFixtureTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetRoot(SALON_TEST_FIXTURES "/Resources"); }
    void TearDown() override { Resources::SetRoot(""); }
    Harness h;

    // Indexed by level minus one: melee[0] is the level-1 template, melee[2] the level-3 one.
    GameObject* melee[3] = {};
    // Kept apart from SetUp and returning void, since ASSERT_NE may only be used in a function
    // without a return value.
    void LoadMelee() {
        for (int i = 0; i < 3; ++i) {
            LevelUpdater* m = Model("LevelUp/Models/Melee" + std::to_string(i + 1));
            ASSERT_NE(m, nullptr);
            melee[i] = m->gameObject();
        }
    }
};
}  // namespace

TEST(LevelUpdater, KeysNameTypeLevelAndExtra) {
    auto tpl = GameObject::CreateTemplate("M");
    auto* u = tpl->AddComponent<LevelUpdater>();
    EXPECT_EQ(u->level, 1);
    EXPECT_EQ(u->type, CharacterType::MeleeSoldier);
    EXPECT_EQ(u->attribute.hp, 7);
    EXPECT_EQ(u->attribute.damagePerHit, 1);
    EXPECT_EQ(u->ToString(), "MeleeSoldier 1 ") << "an empty extra leaves the trailing space";
    // The type text leaves out the level but keeps the extra, so "Boss 3 Gold" becomes "Boss Gold"
    // below. Models that differ only in level share it.
    EXPECT_EQ(u->GetTypeString(), "MeleeSoldier ");
    u->type = CharacterType::Boss;
    u->level = 3;
    u->extra = "Gold";
    EXPECT_EQ(u->ToString(), "Boss 3 Gold");
    EXPECT_EQ(u->GetTypeString(), "Boss Gold");
}

TEST(LevelUpSheetRow, RowsOrderByBaseLevelAndRowsOfOneLevelAreEqual) {
    auto t1 = GameObject::CreateTemplate("L1"), t2 = GameObject::CreateTemplate("L2");
    auto* l1 = t1->AddComponent<LevelUpdater>();
    auto* l2 = t2->AddComponent<LevelUpdater>();
    l2->level = 2;
    // The upper models are null on purpose: ordering may look at the base model alone. Rows a and
    // c are separate rows of level 2, b is of level 1.
    LevelUpSheetRow a{l2, nullptr}, b{l1, nullptr}, c{l2, nullptr};
    EXPECT_GT(a.CompareTo(b), 0);
    EXPECT_LT(b.CompareTo(a), 0);
    EXPECT_EQ(a.CompareTo(c), 0);
    // Neither row may come before the other, as std::sort needs a strict ordering in which equal
    // rows compare false both ways.
    EXPECT_FALSE(a < c);
    EXPECT_FALSE(c < a);
    // Base levels 2, 1, 2, 1 must sort to 1, 1, 2, 2.
    std::vector<LevelUpSheetRow> rows{a, b, c, b};
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows.front().baseObj->level, 1);
    EXPECT_EQ(rows.back().baseObj->level, 2);
}

TEST_F(LevelUpFixtureTest, OneTypeInTwoRowsGivesItsThreeLevelsAndTwoRecipes) {
    LoadMelee();
    // Emptied first so that the line looked for below can only come from building the manager.
    Log::ClearCapture();
    LevelUpManager m("LevelUp/Sheets/Ordered");
    EXPECT_TRUE(h.Logged(LogLevel::Info, "Done _lvDict"));
    LevelUpdater* lv1 = melee[0]->GetComponent<LevelUpdater>();
    // Only the type of the model passed in matters here, not its level: the level-1 model is
    // enough to look up levels 2 and 3.
    for (int level = 1; level <= 3; ++level) EXPECT_EQ(m.GetLevelSoldier(lv1, level), melee[level - 1]) << level;

    // Building the manager also registers its rows as recipes in the merge manager. The key is the
    // base model's text in brackets, twice, and the value the upper model's text. The space before
    // each bracket is the one an empty extra leaves, so it is part of the key.
    auto& dict = MergeManager::Instance().mergeDict;
    EXPECT_EQ(dict.at("[MeleeSoldier 1 ],[MeleeSoldier 1 ]"), "[MeleeSoldier 2 ]");
    EXPECT_EQ(dict.at("[MeleeSoldier 2 ],[MeleeSoldier 2 ]"), "[MeleeSoldier 3 ]");

    // Live copies of the models merge as their templates do; the level-2 model that is the upper
    // model of one row and the base of the next is one object.
    GameObject* a = h.world().Instantiate(*melee[0]);
    GameObject* b = h.world().Instantiate(*melee[0]);
    // The result is the upper model's template, not a new live object; a caller that wants one in
    // the world has to instantiate it.
    EXPECT_EQ(m.MergeTwoSoldier(a->GetComponent<LevelUpdater>(), b->GetComponent<LevelUpdater>()), melee[1]);
    LevelUpdater* two = melee[1]->GetComponent<LevelUpdater>();
    EXPECT_EQ(m.MergeTwoSoldier(two, two), melee[2]);
    // The lookup by level and the lookup by recipe must lead to the same object, not just to equal
    // ones.
    EXPECT_EQ(m.GetLevelSoldier(two, 2), m.MergeTwoSoldier(lv1, lv1));
}

TEST_F(LevelUpFixtureTest, OnlyEqualModelsBelowTheTopMerge) {
    LoadMelee();
    LevelUpManager m("LevelUp/Sheets/Reversed");
    LevelUpdater* archer = Model("LevelUp/Models/Archer1");
    ASSERT_NE(archer, nullptr);
    // The extra is set on a live copy, because writing it to melee[0] would change the template
    // that the sheet's rows and the other cases use.
    auto extraTpl = h.world().Instantiate(*melee[0]);
    LevelUpdater* tagged = extraTpl->GetComponent<LevelUpdater>();
    tagged->extra = "Shield";
    LevelUpdater* m1 = melee[0]->GetComponent<LevelUpdater>();
    LevelUpdater* m3 = melee[2]->GetComponent<LevelUpdater>();

    struct Case {
        const char* what;
        LevelUpdater *a, *b;
        bool canMerge;
    };
    // The check compares type and level and asks for a level above, but it passes over the extra.
    // A true answer therefore does not promise that MergeTwoSoldier finds a result, as the tagged
    // pair shows below.
    const Case cases[] = {
        {"two level-1 melee soldiers", m1, m1, true},
        {"two top-level models", m3, m3, false},
        {"a melee and a ranged soldier of one level", m1, archer, false},
        {"levels 1 and 3", m1, m3, false},
        {"extras differ (not compared)", m1, tagged, true},
        {"a missing model", m1, nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(m.IsCanMerge(c.a, c.b), c.canMerge) << c.what;

    EXPECT_EQ(m.MergeTwoSoldier(m3, m3), nullptr);
    EXPECT_EQ(m.MergeTwoSoldier(m1, archer), nullptr);
    Log::ClearCapture();
    // The recipe key is made from the full texts, extra included, so this pair passes IsCanMerge
    // and still matches no recipe. The result is null with a warning, not an error.
    EXPECT_EQ(m.MergeTwoSoldier(m1, tagged), nullptr) << "no row merges models of different extras";
    EXPECT_TRUE(h.Logged(LogLevel::Warning, "no row of the level-up sheet merges \"MeleeSoldier 1 \" and \"MeleeSoldier 1 Shield\""));
}

TEST_F(LevelUpFixtureTest, RowsListedOutOfOrderStillPutEveryModelAtItsLevel) {
    LoadMelee();
    LevelUpManager m("LevelUp/Sheets/Reversed");
    LevelUpdater* lv2 = melee[1]->GetComponent<LevelUpdater>();
    // Starts from the middle model, so the lookup has to reach one level down as well as one up.
    for (int level = 1; level <= 3; ++level) EXPECT_EQ(m.GetLevelSoldier(lv2, level), melee[level - 1]) << level;
    LevelUpdater* archer = Model("LevelUp/Models/Archer1");
    EXPECT_EQ(m.GetLevelSoldier(archer, 2), Resources::LoadTemplate("LevelUp/Models/Archer2")) << "a type given by number";
    Log::ClearCapture();
    // The type is known but ends at level 2, which gives null and a warning that names the level
    // asked for.
    EXPECT_EQ(m.GetLevelSoldier(archer, 3), nullptr);
    EXPECT_TRUE(h.Logged(LogLevel::Warning, "\"RangedSoldier \" has no model of level 3"));
    // Levels run from 1 to 3 here, so 0 and 4 are the first values outside on either side.
    EXPECT_EQ(m.GetLevelSoldier(lv2, 0), nullptr);
    EXPECT_EQ(m.GetLevelSoldier(lv2, 4), nullptr);
}

TEST_F(LevelUpFixtureTest, RowsWithoutTemplatesAreReportedOnceEachAndSkipped) {
    LoadMelee();
    Log::ClearCapture();
    LevelUpManager m("LevelUp/Sheets/Holes");
    // Three bad rows must give exactly three lines: row 1 lacks both of its models and is still
    // reported once, not twice.
    EXPECT_EQ(CountLogged(LogLevel::Error, "LevelUpSheet: row "), 3);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "LevelUpSheet: row 0 has no base model template; the row is skipped"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "LevelUpSheet: row 1 has no base and no upper model template"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "LevelUpSheet: row 2 has no upper model template"));
    LevelUpdater* lv1 = melee[0]->GetComponent<LevelUpdater>();
    EXPECT_EQ(m.MergeTwoSoldier(lv1, lv1), melee[1]) << "the good row still loads";
    LevelUpdater* archer = Model("LevelUp/Models/Archer1");
    Log::ClearCapture();
    // No usable row mentions this type, so the warning speaks of the whole type and not of one
    // missing level.
    EXPECT_EQ(m.GetLevelSoldier(archer, 1), nullptr);
    EXPECT_TRUE(h.Logged(LogLevel::Warning, "the level-up sheet has no models of \"RangedSoldier \""));
}

TEST_F(LevelUpFixtureTest, AMissingSheetGivesAManagerWithoutModels) {
    LoadMelee();
    Log::ClearCapture();
    LevelUpManager m("LevelUp/Sheets/NoSuchSheet");
    // The empty text counts every error, so this also rules out any further error caused by the
    // missing sheet.
    EXPECT_EQ(CountLogged(LogLevel::Error, ""), 1);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "LevelUpManager: cannot load the level-up sheet LevelUp/Sheets/NoSuchSheet"));
    LevelUpdater* lv1 = melee[0]->GetComponent<LevelUpdater>();
    // A manager without models must stay usable: both lookups answer null.
    EXPECT_EQ(m.MergeTwoSoldier(lv1, lv1), nullptr);
    EXPECT_EQ(m.GetLevelSoldier(lv1, 1), nullptr);
}

TEST(LevelUpSheet, TheGamesSheetMergesEveryTypeUpToTheTopLevel) {
    Harness h;
    Resources::SetRoot("");
    auto* sheet = Resources::Load<LevelUpSheetData>("Data/LevelUpSheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(sheet->Table.empty());
    LevelUpManager& m = LevelUpManager::Instance();
    for (size_t i = 0; i < sheet->Table.size(); ++i) {
        SCOPED_TRACE(i);
        const LevelUpSheetRow& row = sheet->Table[i];
        // An ASSERT, because the checks below follow both pointers.
        ASSERT_TRUE(row.baseObj && row.upperObj);
        EXPECT_EQ(row.upperObj->level, row.baseObj->level + 1);
        EXPECT_EQ(row.upperObj->GetTypeString(), row.baseObj->GetTypeString());
        // Order is only required between neighbouring rows of one type text. Where a new type
        // begins, the base level may fall back, say from 2 to 1.
        if (i > 0 && sheet->Table[i - 1].baseObj->GetTypeString() == row.baseObj->GetTypeString()) {
            EXPECT_GT(row.CompareTo(sheet->Table[i - 1]), 0) << "a type's rows in ascending base level";
        }

        // Two live copies of the base model merge into the upper model's template.
        GameObject* a = h.world().Instantiate(*row.baseObj->gameObject());
        GameObject* b = h.world().Instantiate(*row.baseObj->gameObject());
        EXPECT_EQ(m.MergeTwoSoldier(a->GetComponent<LevelUpdater>(), b->GetComponent<LevelUpdater>()),
                  row.upperObj->gameObject());
        // Going up from the base and down from the upper model must be inverse steps across each
        // row, again giving templates.
        EXPECT_EQ(row.baseObj->UpgradeModel(), row.upperObj->gameObject());
        EXPECT_EQ(row.upperObj->DowngradeModel(), row.baseObj->gameObject());
    }
    // The top and bottom of a type have nothing beyond them.
    LevelUpdater* top = Model("Templates/LevelUp/MeleeSoldier3");
    LevelUpdater* bottom = Model("Templates/LevelUp/MeleeSoldier1");
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->UpgradeModel(), nullptr);
    EXPECT_EQ(bottom->DowngradeModel(), nullptr);
    EXPECT_EQ(m.MergeTwoSoldier(top, top), nullptr);
    // Models of one type with different extras are different characters.
    LevelUpdater* shield = Model("Templates/LevelUp/ShieldSoldier1");
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->UpgradeModel(), Resources::LoadTemplate("Templates/LevelUp/ShieldSoldier2"));
    // Both are of level 1, yet their extras give them different texts, so no recipe joins them.
    EXPECT_EQ(m.MergeTwoSoldier(shield, bottom), nullptr);
}
