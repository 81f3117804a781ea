#include "screens/UpgradePanel.h"

#include "core/GameManager.h"
#include "core/GoldPanel.h"
#include "kit/services/MyLogger.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Reflect.h"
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

Tween CountTween(TextLabel* text, float start, float end, bool Kdowninteger) {
    return Tween::To(
        text, [start] { return start; },
        [text, Kdowninteger](float v) { text->text = GameManager::FormatMoneyValue(v, Kdowninteger); }, end, 0.5f);
}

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
        Sequence s = Sequence::Create(this);
        s.Append(FadeImage(hint, 1.f, 0.5f));
        s.AppendInterval(3.f);
        s.Append(FadeImage(hint, 0.f, 0.5f));
    }
}

// ---------------------------------------------------------------- labels

void UpgradePanel::RefreshUpdatePanelHairCountAndMoney() {
    if (GameManager* gm = GameManager::Instance()) SetText(addHairMoneyText.Get(), gm->currentAddHairLevelMoney);
}

void UpgradePanel::RefreshUpdatePanelGrowSpeedLevelAndMoney() {
    if (GameManager* gm = GameManager::Instance()) SetText(growSpeedMoneyText.Get(), gm->currentUpGrowLevelMoney);
}

void UpgradePanel::RefreshUpdatePanelIncomeLevelAndMoney() {
    if (GameManager* gm = GameManager::Instance()) SetText(incomeMoneyText.Get(), gm->currentUpIncomeLevelMoney);
}

void UpgradePanel::RefreshUpdatePanelNewGuestMoney() {
    if (GameManager* gm = GameManager::Instance()) SetText(newGuestMoneyText.Get(), gm->currentAddGuestMoney);
}

void UpgradePanel::InitUpdatePanelLevelAndMoneyText() {
    RefreshUpdatePanelHairCountAndMoney();
    RefreshUpdatePanelGrowSpeedLevelAndMoney();
    RefreshUpdatePanelIncomeLevelAndMoney();
    RefreshUpdatePanelNewGuestMoney();
}

// ---------------------------------------------------------------- button states

void UpgradePanel::RefreshAllBtnActiveWithMoney() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // The display maximum is the constant 10; buying checks the manager's settings.
    SetButtonActive(addhair_btn.Get(), addHairMoneyImage.Get(), gm->currentAddHairLevelMoney,
                    addHairButtonIconImage.Get(), addhairMoney_obj.Get(), addhairMaxText.Get(), gm->currentHairCount, 10);
    SetButtonActive(growSpeed_btn.Get(), growSpeedMoneyImage.Get(), gm->currentUpGrowLevelMoney,
                    growSpeedButtonIconImage.Get(), growSpeedMoney_obj.Get(), growSpeedMaxText.Get(),
                    gm->currentGrowSpeedLevel, 10);
    SetButtonActive(income_btn.Get(), incomeMoneyImage.Get(), gm->currentUpIncomeLevelMoney,
                    incomeButtonIconImage.Get(), incomeMoney_obj.Get(), incomeMaxText.Get(), gm->currentIncomeLevel, 10);
    SetButtonActive(newGuest_btn.Get(), newGuestMoneyImage.Get(), gm->currentAddGuestMoney, nullptr, nullptr, nullptr,
                    -1, 10);
    ShowAddNewGuestBtn();
}

void UpgradePanel::SetButtonActive(Button* btn, Image* btnMoneyImg, int upMoney, Image* btnIconImage,
                                   GameObject* moenyObj, TextLabel* maxText, int currentLevel, int btnMaxLevel) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    Material* grey = interactableMaterial.Get();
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
    if (text) CountTween(text, start, end, true);
}

void UpgradePanel::UpdateMoneyText(TextLabel* text, float start, float end) {
    if (text) CountTween(text, start, end, false);
}

// ---------------------------------------------------------------- purchases

void UpgradePanel::Pay(int price) {
    GameManager* gm = GameManager::Instance();
    const int old = gm->gold;
    gm->GameMangerGoldUpdate(-price);
    GoldPanel* counter = goldText.Get();
    UpdateCountText(counter ? counter->bindTMP.Get() : nullptr, static_cast<float>(old), static_cast<float>(gm->gold));
}

void UpgradePanel::AddHair() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const int price = gm->currentAddHairLevelMoney;
    if (gm->gold < price || gm->currentHairCount == gm->hairMaxCount) {
        MyLogger::Log("金币不足");
        return;
    }
    UpdateHairLevelAndMoney();
    RefreshUpdatePanelHairCountAndMoney();
    Pay(price);
    if (CustomerManager* guests = CustomerManager::Instance())
        if (Customer* current = guests->currentCustomer.Get()) current->AddHair(gm->currentHairCount);
    RefreshAllBtnActiveWithMoney();
}

void UpgradePanel::AddGrowSpeed() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const int price = gm->currentUpGrowLevelMoney;
    if (gm->gold < price || gm->currentGrowSpeedLevel == gm->maxGrowSpeedLevel) {
        MyLogger::Log("金币不足");
        return;
    }
    UpdateGrowSpeedLevelAndMoney();
    RefreshUpdatePanelGrowSpeedLevelAndMoney();
    Pay(price);
    RefreshAllBtnActiveWithMoney();
}

void UpgradePanel::AddIncome() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const int price = gm->currentUpIncomeLevelMoney;
    if (gm->gold < price || gm->currentIncomeLevel == gm->maxIncomeLevel) {
        MyLogger::Log("金币不足");
        return;
    }
    UpdateIncomeLevelAndMoney();
    RefreshUpdatePanelIncomeLevelAndMoney();
    Pay(price);
    RefreshAllBtnActiveWithMoney();
}

void UpgradePanel::AddNewGuest() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const int price = gm->currentAddGuestMoney;
    if (gm->gold < price) {  // the button's visibility is the only limit on the count
        MyLogger::Log("金币不足");
        return;
    }
    UpdateNewGuestMoney();
    RefreshUpdatePanelNewGuestMoney();
    Pay(price);
    RefreshAllBtnActiveWithMoney();
    ResetCountAndLevel();
    if (CustomerManager* guests = CustomerManager::Instance()) guests->ShowCustomer(gm->currentGuestCount);
    if (CameraManager* camera = CameraManager::Instance()) {
        camera->MoveCameralTo(gm->currentGuestCount, 1.0f, nullptr, [] {
            CustomerManager* guests = CustomerManager::Instance();
            if (Customer* current = guests ? guests->currentCustomer.Get() : nullptr) current->StartGrowAllActiveHair(1.0f);
        });
    }
    SetObjectActive(ObjectOf(newGuest_btn.Get()), false);
}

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
    gm->currentHairCount = gm->initHairCount;
    gm->currentGrowSpeedLevel = gm->initGrowSpeedLevel;
    gm->currentIncomeLevel = gm->initIncomeLevel;
    gm->GameManagerUpdateHairCount(0);
    gm->GameManagerUpdateGrowSpeed(0);
    gm->GameManagerUpdateIncome(0);
    InitUpdatePanelLevelAndMoneyText();
    RefreshAllBtnActiveWithMoney();
}
