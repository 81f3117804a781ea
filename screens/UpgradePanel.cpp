/*
 * Sells four upgrades for gold and keeps prices, button states and the gold counter in step with
 * the game manager. Each upgrade is a row of kTracks, a table of pointers to members, so one Buy
 * serves all four: it checks gold and maximum, raises the level, pays, and refreshes the buttons.
 * Adding a guest also puts the other three tracks back to their initial levels. Levels, prices and
 * gold live in the manager, and the panel reads them afresh at each refresh.
 */
#include "screens/UpgradePanel.h"

#include "core/GameManager.h"
#include "core/GoldPanel.h"
#include "kit/services/MyLogger.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/scene/Material.h"
#include "platform/store/PrefStore.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "salon/CameraManager.h"
#include "salon/Customer.h"
#include "salon/CustomerManager.h"

SALON_REGISTER(UpgradePanel, PanelBase) {
    t.Field("interactableMaterial", &UpgradePanel::interactableMaterial);
    t.Field("goldText", &UpgradePanel::goldText);
    t.Field("upSpeedGuideImg", &UpgradePanel::upSpeedGuideImg);

    t.Field("addhair_btn", &UpgradePanel::addhair_btn);
    t.Field("addHairMoneyText", &UpgradePanel::addHairMoneyText);
    t.Field("addHairMoneyImage", &UpgradePanel::addHairMoneyImage);
    t.Field("addHairButtonIconImage", &UpgradePanel::addHairButtonIconImage);
    t.Field("addhairMoney_obj", &UpgradePanel::addhairMoney_obj);
    t.Field("addhairMaxText", &UpgradePanel::addhairMaxText);

    t.Field("growSpeed_btn", &UpgradePanel::growSpeed_btn);
    t.Field("growSpeedMoneyText", &UpgradePanel::growSpeedMoneyText);
    t.Field("growSpeedMoneyImage", &UpgradePanel::growSpeedMoneyImage);
    t.Field("growSpeedButtonIconImage", &UpgradePanel::growSpeedButtonIconImage);
    t.Field("growSpeedMoney_obj", &UpgradePanel::growSpeedMoney_obj);
    t.Field("growSpeedMaxText", &UpgradePanel::growSpeedMaxText);

    t.Field("income_btn", &UpgradePanel::income_btn);
    t.Field("incomeMoneyText", &UpgradePanel::incomeMoneyText);
    t.Field("incomeMoneyImage", &UpgradePanel::incomeMoneyImage);
    t.Field("incomeButtonIconImage", &UpgradePanel::incomeButtonIconImage);
    t.Field("incomeMoney_obj", &UpgradePanel::incomeMoney_obj);
    t.Field("incomeMaxText", &UpgradePanel::incomeMaxText);

    t.Field("newGuest_btn", &UpgradePanel::newGuest_btn);
    t.Field("newGuestMoneyText", &UpgradePanel::newGuestMoneyText);
    t.Field("newGuestMoneyImage", &UpgradePanel::newGuestMoneyImage);

    t.Method("AddHair", &UpgradePanel::AddHair);
    t.Method("AddGrowSpeed", &UpgradePanel::AddGrowSpeed);
    t.Method("AddIncome", &UpgradePanel::AddIncome);
    t.Method("AddNewGuest", &UpgradePanel::AddNewGuest);
    t.Method("RefreshAllBtnActiveWithMoney", &UpgradePanel::RefreshAllBtnActiveWithMoney);
    t.Method("InitUpdatePanelLevelAndMoneyText", &UpgradePanel::InitUpdatePanelLevelAndMoneyText);
    t.Method("ResetCountAndLevel", &UpgradePanel::ResetCountAndLevel);
}

namespace {
void SetText(TextLabel* label, int amount) {
    if (label) label->text = GameManager::FormatMoneyValue(static_cast<float>(amount), false);
}

// The image a button draws itself with: the one on its own object, else its target graphic.
Image* OwnImage(Button* btn) {
    if (!btn) return nullptr;
    if (Image* img = btn->GetComponent<Image>()) return img;
    return dynamic_cast<Image*>(btn->targetGraphic.Get());
}

void SetMaterial(Image* img, Material* m) {
    if (img) img->material = Ref<Material>(m);
}

void SetObjectActive(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

GameObject* ObjectOf(Component* c) { return c ? c->gameObject() : nullptr; }

// The label holds formatted text, not a number, so the tween starts from the captured start value
// and writes a formatted amount at each step. The run takes 0.5 s whatever the distance.
Tween CountTween(TextLabel* text, float start, float end, bool Kdowninteger) {
    return Tween::To(
        text, [start] { return start; },
        [text, Kdowninteger](float v) { text->text = GameManager::FormatMoneyValue(v, Kdowninteger); }, end, 0.5f);
}

// Starts from the alpha the image has when the getter is read, so a half-faded image does not
// jump.
Tween FadeImage(Image* img, float alpha, float duration) {
    return Tween::To(
        img, [img] { return img->color.a; }, [img](float a) { img->SetAlpha(a); }, alpha, duration);
}
}  // namespace

// ---------------------------------------------------------------- activation

void UpgradePanel::OnShow() {
    BasePanel<UpgradePanel>::OnShow();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const int old = gm->gold;
    gm->GameMangerGoldUpdate(0);
    MyLogger::Log("RecordGold ==>" + std::to_string(old));
    if (GoldPanel* counter = goldText.Get()) counter->UpdateGoldText(old);
    InitUpdatePanelLevelAndMoneyText();
    RefreshAllBtnActiveWithMoney();

    if (Image* hint = upSpeedGuideImg.Get()) {
        // Fade in, hold and fade out last 0.5 + 3 + 0.5 = 4 s in all, started at each show when a
        // hint image is set.
        Sequence s = Sequence::Create(this);
        s.Append(FadeImage(hint, 1.f, 0.5f));
        s.AppendInterval(3.f);
        s.Append(FadeImage(hint, 0.f, 0.5f));
    }
}

// ---------------------------------------------------------------- tracks

struct UpgradePanel::Track {
    // Pointers to members hold no object: each is applied to this panel or to the current manager
    // when used, so a row stays valid when a widget reference or the manager instance changes. A
    // null one must be tested before use, as ShowButton and Buy do.
    Ref<Button> UpgradePanel::*button;
    Ref<TextLabel> UpgradePanel::*priceText;
    Ref<Image> UpgradePanel::*moneyImage;
    Ref<Image> UpgradePanel::*iconImage;      // null: the track has none
    Ref<GameObject> UpgradePanel::*moneyObj;  // null: the track has none
    Ref<TextLabel> UpgradePanel::*maxText;    // null: the track has none
    int GameManager::*price;
    int GameManager::*level;     // null: the guest count, which shows no maximum
    int GameManager::*maxLevel;  // the manager's setting that buying checks; null: none
    void (UpgradePanel::*levelUp)();
};

// Rows must stay in the order of the enum below, since the purchase and label methods pick them by
// index.
const UpgradePanel::Track UpgradePanel::kTracks[4] = {
    {&UpgradePanel::addhair_btn, &UpgradePanel::addHairMoneyText, &UpgradePanel::addHairMoneyImage,
     &UpgradePanel::addHairButtonIconImage, &UpgradePanel::addhairMoney_obj, &UpgradePanel::addhairMaxText,
     &GameManager::currentAddHairLevelMoney, &GameManager::currentHairCount, &GameManager::hairMaxCount,
     &UpgradePanel::UpdateHairLevelAndMoney},
    {&UpgradePanel::growSpeed_btn, &UpgradePanel::growSpeedMoneyText, &UpgradePanel::growSpeedMoneyImage,
     &UpgradePanel::growSpeedButtonIconImage, &UpgradePanel::growSpeedMoney_obj, &UpgradePanel::growSpeedMaxText,
     &GameManager::currentUpGrowLevelMoney, &GameManager::currentGrowSpeedLevel, &GameManager::maxGrowSpeedLevel,
     &UpgradePanel::UpdateGrowSpeedLevelAndMoney},
    {&UpgradePanel::income_btn, &UpgradePanel::incomeMoneyText, &UpgradePanel::incomeMoneyImage,
     &UpgradePanel::incomeButtonIconImage, &UpgradePanel::incomeMoney_obj, &UpgradePanel::incomeMaxText,
     &GameManager::currentUpIncomeLevelMoney, &GameManager::currentIncomeLevel, &GameManager::maxIncomeLevel,
     &UpgradePanel::UpdateIncomeLevelAndMoney},
    {&UpgradePanel::newGuest_btn, &UpgradePanel::newGuestMoneyText, &UpgradePanel::newGuestMoneyImage, nullptr,
     nullptr, nullptr, &GameManager::currentAddGuestMoney, nullptr, nullptr, &UpgradePanel::UpdateNewGuestMoney},
};

namespace {
enum { kHair, kGrowSpeed, kIncome, kNewGuest };
}

// ---------------------------------------------------------------- labels

void UpgradePanel::SetPriceText(const Track& track) {
    if (GameManager* gm = GameManager::Instance()) SetText((this->*track.priceText).Get(), gm->*track.price);
}

void UpgradePanel::RefreshUpdatePanelHairCountAndMoney() { SetPriceText(kTracks[kHair]); }
void UpgradePanel::RefreshUpdatePanelGrowSpeedLevelAndMoney() { SetPriceText(kTracks[kGrowSpeed]); }
void UpgradePanel::RefreshUpdatePanelIncomeLevelAndMoney() { SetPriceText(kTracks[kIncome]); }
void UpgradePanel::RefreshUpdatePanelNewGuestMoney() { SetPriceText(kTracks[kNewGuest]); }

void UpgradePanel::InitUpdatePanelLevelAndMoneyText() {
    for (const Track& track : kTracks) SetPriceText(track);
}

// ---------------------------------------------------------------- button states

void UpgradePanel::ShowButton(const Track& track) {
    // Not checked for null here: RefreshAllBtnActiveWithMoney does that before it calls.
    GameManager* gm = GameManager::Instance();
    // The display's maximum is the constant 10 (buying checks the manager's settings); the guest
    // button never shows a maximum and is only greyed when the purse cannot pay it.
    auto widget = [this](auto member) { return member ? (this->*member).Get() : nullptr; };
    // The guest row has no level and passes -1, which never equals 10, so it stays in the price
    // branch. A hair count of 10 gives the maximum look.
    SetButtonActive((this->*track.button).Get(), (this->*track.moneyImage).Get(), gm->*track.price,
                    widget(track.iconImage), widget(track.moneyObj), widget(track.maxText),
                    track.level ? gm->*track.level : -1, 10);
}

void UpgradePanel::RefreshAllBtnActiveWithMoney() {
    if (!GameManager::Instance()) return;
    for (const Track& track : kTracks) ShowButton(track);
    ShowAddNewGuestBtn();
}

void UpgradePanel::SetButtonActive(Button* btn, Image* btnMoneyImg, int upMoney, Image* btnIconImage,
                                   GameObject* moenyObj, TextLabel* maxText, int currentLevel, int btnMaxLevel) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    Material* grey = interactableMaterial.Get();
    // Tested before the gold, so at the maximum the button stays off and greyed however full the
    // purse is, and the price gives way to the maximum text.
    if (currentLevel == btnMaxLevel) {
        if (btn) btn->interactable = false;
        SetMaterial(OwnImage(btn), grey);
        SetMaterial(btnMoneyImg, grey);
        SetMaterial(btnIconImage, grey);
        SetObjectActive(moenyObj, false);
        SetObjectActive(ObjectOf(maxText), true);
        return;
    }
    const bool affordable = gm->gold >= upMoney;  // exactly the price is enough
    if (btn) btn->interactable = affordable;
    Material* look = affordable ? nullptr : grey;  // none: back to the default UI material
    SetMaterial(OwnImage(btn), look);
    SetMaterial(btnMoneyImg, look);
    SetMaterial(btnIconImage, look);
    // Undoes the maximum look once a level has gone back, for example after a new guest. A price
    // already visible is left alone together with its maximum text, and a row without a price
    // object skips this.
    if (moenyObj && !moenyObj->activeInHierarchy()) {
        moenyObj->SetActive(true);
        SetObjectActive(ObjectOf(maxText), false);
    }
}

void UpgradePanel::ShowAddNewGuestBtn() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Four seats: with four guests the button no longer appears. It is hidden only by a purchase.
    if (gm->currentHairCount == gm->hairMaxCount && gm->currentGrowSpeedLevel == gm->maxGrowSpeedLevel &&
        gm->currentIncomeLevel == gm->maxIncomeLevel && gm->currentGuestCount <= 3)
        SetObjectActive(ObjectOf(newGuest_btn.Get()), true);
}

// ---------------------------------------------------------------- count animations

void UpgradePanel::UpdateCountText(TextLabel* text, float start, float end) {
    // Differs from UpdateMoneyText only in the flag handed to FormatMoneyValue; without a label
    // neither starts a tween.
    if (text) CountTween(text, start, end, true);
}

void UpgradePanel::UpdateMoneyText(TextLabel* text, float start, float end) {
    if (text) CountTween(text, start, end, false);
}

// ---------------------------------------------------------------- purchases

void UpgradePanel::Pay(int price) {
    GameManager* gm = GameManager::Instance();
    // Relies on Buy having checked the manager. The old amount is taken first so that the counter
    // can run down to the new one: with 500 gold and a price of 120 it goes from 500 to 380.
    const int old = gm->gold;
    gm->GameMangerGoldUpdate(-price);
    GoldPanel* counter = goldText.Get();
    UpdateCountText(counter ? counter->bindTMP.Get() : nullptr, static_cast<float>(old), static_cast<float>(gm->gold));
}

void UpgradePanel::Buy(const Track& track, void (UpgradePanel::*extra)(), void (UpgradePanel::*tail)()) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Copied before the level goes up, because the label is then filled from the price field again
    // and the player must pay the price that was checked.
    const int price = gm->*track.price;
    // The same text for both reasons. The guest count has no maximum here: its button's
    // visibility is the only limit.
    if (gm->gold < price || (track.level && gm->*track.level == gm->*track.maxLevel)) {
        // Returns before the transaction opens, so a refused purchase changes no level, gold or
        // label.
        MyLogger::Log("金币不足");
        return;
    }
    // A crash halfway must not leave a level bought for nothing or gold paid for nothing.
    PrefTransaction save;
    (this->*track.levelUp)();
    SetPriceText(track);
    Pay(price);
    if (extra) (this->*extra)();
    // Has to follow Pay, since it compares the prices with the gold that is left: with 380 left, a
    // price of 400 greys its button.
    RefreshAllBtnActiveWithMoney();
    // Last, because SeatNewGuest hides the guest button and the refresh before it could show that
    // button again.
    if (tail) (this->*tail)();
    save.Commit();
}

// The strand is given as the extra step, after levelUp, so the guest receives the hair count as it
// stands after this purchase.
void UpgradePanel::AddHair() { Buy(kTracks[kHair], &UpgradePanel::GiveStrandToCurrentGuest, nullptr); }
void UpgradePanel::AddGrowSpeed() { Buy(kTracks[kGrowSpeed], nullptr, nullptr); }
void UpgradePanel::AddIncome() { Buy(kTracks[kIncome], nullptr, nullptr); }
void UpgradePanel::AddNewGuest() { Buy(kTracks[kNewGuest], nullptr, &UpgradePanel::SeatNewGuest); }

void UpgradePanel::GiveStrandToCurrentGuest() {
    GameManager* gm = GameManager::Instance();
    if (CustomerManager* guests = CustomerManager::Instance())
        if (Customer* current = guests->currentCustomer.Get()) current->AddHair(gm->currentHairCount);
}

void UpgradePanel::SeatNewGuest() {
    GameManager* gm = GameManager::Instance();
    // The tracks start over for the new guest. The guest count is not reset, so the calls below
    // use the one the purchase has just updated.
    ResetCountAndLevel();
    if (CustomerManager* guests = CustomerManager::Instance()) guests->ShowCustomer(gm->currentGuestCount);
    if (CameraManager* camera = CameraManager::Instance()) {
        // The lambda captures nothing and looks up the manager and its current guest when it runs,
        // so it does not depend on objects that may be gone by then.
        camera->MoveCameralTo(gm->currentGuestCount, 1.0f, nullptr, [] {
            CustomerManager* guests = CustomerManager::Instance();
            if (Customer* current = guests ? guests->currentCustomer.Get() : nullptr) current->StartGrowAllActiveHair(1.0f);
        });
    }
    // The button can return through ShowAddNewGuestBtn once the three tracks are full again.
    SetObjectActive(ObjectOf(newGuest_btn.Get()), false);
}

// Reached through the levelUp pointer of its kTracks row, with a step of 1; ResetCountAndLevel
// passes 0 to the same manager call. The grow speed and income methods below follow this pattern.
void UpgradePanel::UpdateHairLevelAndMoney() {
    if (GameManager* gm = GameManager::Instance()) gm->GameManagerUpdateHairCount(1);
}

void UpgradePanel::UpdateGrowSpeedLevelAndMoney() {
    if (GameManager* gm = GameManager::Instance()) gm->GameManagerUpdateGrowSpeed(1);
}

void UpgradePanel::UpdateIncomeLevelAndMoney() {
    if (GameManager* gm = GameManager::Instance()) gm->GameManagerUpdateIncome(1);
}

void UpgradePanel::UpdateNewGuestMoney() {
    if (GameManager* gm = GameManager::Instance()) gm->GameManagerUpdateGuestCount(1);
}

void UpgradePanel::ResetCountAndLevel() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // In a guest purchase this opens while Buy's own transaction is not yet committed.
    PrefTransaction save;  // the three tracks go back together
    gm->currentHairCount = gm->initHairCount;
    gm->currentGrowSpeedLevel = gm->initGrowSpeedLevel;
    gm->currentIncomeLevel = gm->initIncomeLevel;
    gm->GameManagerUpdateHairCount(0);
    gm->GameManagerUpdateGrowSpeed(0);
    gm->GameManagerUpdateIncome(0);
    save.Commit();
    InitUpdatePanelLevelAndMoneyText();
    // Runs after the levels and labels are back, so that a button that showed its maximum returns
    // to its price.
    RefreshAllBtnActiveWithMoney();
}
