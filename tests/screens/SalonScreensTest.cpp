// The screens as a player meets them: the real first scene with the salon level, clicks on the
// start button and on the upgrade buttons, the purchases and the button states they leave.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/GoldPanel.h"
#include "core/MyPlayerPref.h"
#include "core/SaveKey.h"
#include "kit/ui/PanelManager.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "salon/CameraManager.h"
#include "salon/Customer.h"
#include "salon/CustomerManager.h"
#include "salon/InputMask.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"
#include "support/Harness.h"

namespace {
Image* OwnImage(Button* b) { return b->GetComponent<Image>(); }

// Each test gets its own harness, so purse, levels and stored preferences start fresh. `up` stays
// null until OpenUpgradeScreen has run, and SetGold and GoldLabel dereference it, so they may only
// be called after that.
class SalonScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        int errors = 0;
        ASSERT_TRUE(SceneLoader::LoadScene(h.world(), "Scenes/Main", &errors));
        ASSERT_EQ(errors, 0);
        h.Frames(2);
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
    }

    // Press and release over the middle of a widget.
    void ClickOn(GameObject* widget) {
        ASSERT_NE(widget, nullptr);
        auto* rt = dynamic_cast<RectTransform*>(widget->transform());
        ASSERT_NE(rt, nullptr);
        Rect r = rt->ScreenRect();
        // The centre of an empty rectangle is still a valid point, so without this check a
        // collapsed widget would show up only as a click without effect.
        ASSERT_GT(r.width, 0.f) << widget->name << " has no area on the screen";
        h.Click({r.x + r.width / 2, r.y + r.height / 2});
    }
    void OpenUpgradeScreen() {
        ClickOn(MainMenuPanel::Instance()->tapToStartButton.Get());
        ASSERT_NE(UpgradePanel::Instance(), nullptr);
        up = UpgradePanel::Instance();
    }
    // Sets the purse and re-evaluates the buttons, as a reward payment does.
    void SetGold(int amount) {
        // The purse is written directly, and the update with a change of 0 then passes it on
        // without altering it: SetGold(20) leaves exactly 20. The button states need the separate
        // refresh.
        gm->gold = amount;
        gm->GameMangerGoldUpdate(0);
        up->RefreshAllBtnActiveWithMoney();
    }
    std::string GoldLabel() { return up->goldText->bindTMP->text; }

    Harness h;
    GameManager* gm = nullptr;
    UpgradePanel* up = nullptr;
};

TEST_F(SalonScreensTest, ClickOnTapToStartOpensTheUpgradeScreenAndStartsTheGuests) {
    MainMenuPanel* menu = MainMenuPanel::Instance();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->tapToStartButton);
    EXPECT_EQ(menu->tapToStartButton->name, "TapToStart");
    // The upgrade screen does not exist until the first start tap, so no test may read its
    // instance before OpenUpgradeScreen.
    EXPECT_EQ(UpgradePanel::Instance(), nullptr);

    OpenUpgradeScreen();
    EXPECT_EQ(PanelManager::Instance().CurrentPanel(), up->gameObject());
    EXPECT_FALSE(gm->isLevelFirstTap);
    CustomerManager* guests = CustomerManager::Instance();
    ASSERT_NE(guests, nullptr);
    EXPECT_TRUE(guests->isCanUpGrowSpeed);
    ASSERT_TRUE(guests->currentCustomer);
    EXPECT_TRUE(guests->currentCustomer->IsGrowing());
    // These are the prices with one guest and all tracks at level 1. The last label is shortened:
    // 2500 gold reads 2.5K.
    EXPECT_EQ(up->addHairMoneyText->text, "20");
    EXPECT_EQ(up->growSpeedMoneyText->text, "19");
    EXPECT_EQ(up->incomeMoneyText->text, "19");
    EXPECT_EQ(up->newGuestMoneyText->text, "2.5K");
}

TEST_F(SalonScreensTest, ClickOnTheHairButtonBuysTheStrandForTheCurrentGuest) {
    OpenUpgradeScreen();
    SetGold(20);
    Customer* guest = CustomerManager::Instance()->currentCustomer.Get();
    ASSERT_NE(guest, nullptr);
    // A strand can sit in either list and may change lists while the click's frames run, so only
    // the sum shows that exactly one was added.
    const size_t strands = guest->activeHairs.size() + guest->growHairs.size();
    EXPECT_TRUE(up->addhair_btn->interactable);  // exactly the price is enough

    ClickOn(up->addhair_btn->gameObject());
    EXPECT_EQ(gm->gold, 0);
    EXPECT_EQ(gm->currentHairCount, 2);
    EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentHairCount), 2);
    EXPECT_EQ(gm->currentAddHairLevelMoney, 27);
    EXPECT_EQ(up->addHairMoneyText->text, "27");
    EXPECT_EQ(guest->activeHairs.size() + guest->growHairs.size(), strands + 1);
    // The purse is now 0 and the next strand costs 27, so the purchase itself must grey the button
    // without a further refresh from the test.
    EXPECT_FALSE(up->addhair_btn->interactable);
    // Despite its name, interactableMaterial is what a button wears while it cannot be clicked; a
    // clickable one has no material of its own set.
    EXPECT_EQ(OwnImage(up->addhair_btn.Get())->material.Get(), up->interactableMaterial.Get());
    h.Seconds(0.6);
    EXPECT_EQ(GoldLabel(), "0");  // the count ran from 20 down to 0
    EXPECT_FALSE(InputMask::isMask);
}

TEST_F(SalonScreensTest, ClicksOnGrowSpeedAndIncomeBuyTheirSteps) {
    OpenUpgradeScreen();
    // Both first steps cost 19, so the purse runs 100, 81, 62. Each purchase raises only its own
    // track's next price, to 26.
    SetGold(100);
    ClickOn(up->growSpeed_btn->gameObject());
    EXPECT_EQ(gm->gold, 81);
    EXPECT_EQ(gm->currentGrowSpeedLevel, 2);
    EXPECT_FLOAT_EQ(gm->currentGrowTime, 5.8f);
    EXPECT_EQ(up->growSpeedMoneyText->text, "26");
    ClickOn(up->income_btn->gameObject());
    EXPECT_EQ(gm->gold, 62);
    EXPECT_EQ(gm->currentIncomeLevel, 2);
    EXPECT_FLOAT_EQ(gm->currentIncomeCount, 5.f);
    EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentIncomeLevel), 2);
    EXPECT_EQ(up->incomeMoneyText->text, "26");
}

TEST_F(SalonScreensTest, NotEnoughGoldOrAFullTrackChangesNothing) {
    OpenUpgradeScreen();
    SetGold(19);
    // The method is called directly because the button is already greyed at 19 gold; this way the
    // purchase's own price check is what refuses.
    up->AddHair();  // 20 needed
    EXPECT_EQ(gm->gold, 19);
    EXPECT_EQ(gm->currentHairCount, 1);
    EXPECT_TRUE(h.Logged("金币不足"));

    gm->currentHairCount = 10;
    // Writing the level directly does not reprice the track, so the price is recalculated by hand
    // before the purse is set.
    gm->CalculateUpHairMoney();
    // Far more than the level-10 price of 301, so a refusal here can only come from the full track
    // and not from the purse.
    SetGold(100000);
    up->AddHair();
    EXPECT_EQ(gm->gold, 100000);
    EXPECT_EQ(gm->currentHairCount, 10);
}

TEST_F(SalonScreensTest, ATrackAtLevelTenShowsItsMaxLabelAndIsGreyed) {
    OpenUpgradeScreen();
    // One step below the maximum, so the real click makes the last purchase and the button has to
    // change state by itself.
    gm->currentHairCount = 9;
    SetGold(1000);
    ClickOn(up->addhair_btn->gameObject());
    ASSERT_EQ(gm->currentHairCount, 10);
    EXPECT_FALSE(up->addhair_btn->interactable);
    EXPECT_FALSE(up->addhairMoney_obj->activeSelf());
    EXPECT_TRUE(up->addhairMaxText->gameObject()->activeSelf());
    EXPECT_EQ(up->addHairMoneyText->text, "301");  // the level-10 price stays in the label
    // Greying covers the button's background, its price image and its icon; all three must change
    // material together.
    for (Image* img : {OwnImage(up->addhair_btn.Get()), up->addHairMoneyImage.Get(), up->addHairButtonIconImage.Get()})
        EXPECT_EQ(img->material.Get(), up->interactableMaterial.Get());
    SetGold(100000);  // riches do not leave the maximum
    EXPECT_FALSE(up->addhair_btn->interactable);

    // the other tracks are plain: clickable with the default material
    EXPECT_TRUE(up->growSpeed_btn->interactable);
    EXPECT_EQ(OwnImage(up->growSpeed_btn.Get())->material.Get(), nullptr);
}

TEST_F(SalonScreensTest, TheNewGuestButtonAppearsWhenTheThreeTracksAreFull) {
    // With one to three guests a further one can be bought; the fourth is the last, so its full
    // tracks must not bring the button back.
    const struct {
        int guests;
        bool shown;
    } cases[] = {{1, true}, {3, true}, {4, false}};
    for (const auto& c : cases) {
        if (!up) OpenUpgradeScreen();
        // The previous case may have left the button shown. Hiding it first means that only the
        // refreshes below can make it appear.
        up->newGuest_btn->gameObject()->SetActive(false);
        gm->currentGuestCount = c.guests;
        gm->currentHairCount = gm->hairMaxCount;
        gm->currentGrowSpeedLevel = gm->maxGrowSpeedLevel;
        // Two tracks are full and income is one step short, which must keep the button hidden.
        // Filling income is then the only change before the second refresh.
        gm->currentIncomeLevel = 9;
        // An empty purse shows that the button's appearance depends on the tracks alone; its price
        // plays no part.
        SetGold(0);
        EXPECT_FALSE(up->newGuest_btn->gameObject()->activeSelf());
        gm->currentIncomeLevel = gm->maxIncomeLevel;
        up->RefreshAllBtnActiveWithMoney();
        EXPECT_EQ(up->newGuest_btn->gameObject()->activeSelf(), c.shown) << c.guests << " guests";
    }
}

TEST_F(SalonScreensTest, BuyingTheSecondGuestResetsTheTracksAndMovesTheCamera) {
    OpenUpgradeScreen();
    gm->currentHairCount = 10;
    // An update by 0 runs the manager's own handling of the new level while leaving it at 10. The
    // same is done for the other two tracks.
    gm->GameManagerUpdateHairCount(0);
    gm->currentGrowSpeedLevel = 10;
    gm->GameManagerUpdateGrowSpeed(0);
    gm->currentIncomeLevel = 10;
    gm->GameManagerUpdateIncome(0);
    // The second guest costs 2500, so 100 must remain after the click.
    SetGold(2600);
    ASSERT_TRUE(up->newGuest_btn->gameObject()->activeSelf());
    ASSERT_TRUE(up->newGuest_btn->interactable);

    ClickOn(up->newGuest_btn->gameObject());
    EXPECT_EQ(gm->gold, 100);
    EXPECT_EQ(gm->currentGuestCount, 2);
    EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentGuestCount), 2);
    EXPECT_EQ(gm->currentHairCount, 1);
    EXPECT_EQ(gm->currentGrowSpeedLevel, 1);
    EXPECT_EQ(gm->currentIncomeLevel, 1);
    // The reset must reach the store as well, or a restart would bring back the full track of the
    // first guest.
    EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentHairCount), 1);
    // The tracks are back at level 1 but priced for two guests: a strand that cost 20 at this
    // level now costs 2025, and the next guest rises from 2500 to 250000.
    EXPECT_EQ(gm->currentAddHairLevelMoney, 2025);
    EXPECT_EQ(gm->currentUpGrowLevelMoney, 1991);
    EXPECT_EQ(gm->currentUpIncomeLevelMoney, 1995);
    EXPECT_EQ(gm->currentAddGuestMoney, 250000);
    EXPECT_EQ(up->addHairMoneyText->text, "2.03K");  // 2025 / 1000 in single precision lies just above 2.025
    EXPECT_EQ(up->newGuestMoneyText->text, "250K");
    EXPECT_TRUE(up->addhairMoney_obj->activeSelf());  // out of the maximum state again
    EXPECT_FALSE(up->addhairMaxText->gameObject()->activeSelf());
    EXPECT_FALSE(up->newGuest_btn->gameObject()->activeSelf());

    Customer* second = CustomerManager::Instance()->currentCustomer.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->_customerID, 2);
    EXPECT_FALSE(second->IsGrowing());  // not before the camera arrives
    // The two waits bracket the camera's move: growth must still be off after 0.9 s and on by 1.1
    // s, so the move takes about one second.
    h.Seconds(0.9);
    EXPECT_FALSE(second->IsGrowing());
    h.Seconds(0.2);
    EXPECT_TRUE(second->IsGrowing());
}

TEST_F(SalonScreensTest, EachActivationReplaysTheSpeedUpHint) {
    OpenUpgradeScreen();
    Image* hint = up->upSpeedGuideImg.Get();
    ASSERT_NE(hint, nullptr);
    // The checks fall at 0.55, 3.45 and 4.05 s, just inside the hold, just before its end at 3.5 s
    // and just after the fade ends at 4 s. Changing one duration moves the later checks too.
    h.Seconds(0.55);
    EXPECT_FLOAT_EQ(hint->color.a, 1.f);  // faded in over 0.5 s
    h.Seconds(2.9);
    EXPECT_FLOAT_EQ(hint->color.a, 1.f);  // held 3 s
    h.Seconds(0.6);
    EXPECT_FLOAT_EQ(hint->color.a, 0.f);  // faded out over the last 0.5 s

    // Popped and shown again: the hint plays from the start.
    PanelManager::Instance().PopoutPanel();
    h.Frames(1);
    // The hint had ended at alpha 0, so the full alpha checked below can only come from a second
    // run.
    MainMenuPanel::Instance()->OnTapToStartPressed();
    h.Seconds(0.55);
    EXPECT_FLOAT_EQ(hint->color.a, 1.f);
}
}  // namespace
