// The upgrade screen, the salon's working screen: the purse and four purchase buttons (one more hair
// strand, a shorter grow time, more income per strand, a new guest). Each button shows its next
// price, is greyed and not clickable while the purse cannot pay it, and the three track buttons
// show a max label at level 10. The new-guest button appears once the three tracks are full.
#pragma once
#include "kit/ui/BasePanel.h"
#include "kit/ui/PanelName.h"

class Button;
class GameObject;
class GoldPanel;
class Image;
class Material;
class TextLabel;

class UpgradePanel : public BasePanel<UpgradePanel> {
    SALON_TYPE(UpgradePanel)
public:
    static constexpr PanelName panelName = PanelName::UpgradePanel;

    Ref<Material> interactableMaterial;  // the grey look of a button that cannot be clicked
    Ref<GoldPanel> goldText;
    Ref<Image> upSpeedGuideImg;  // hint that fades in and out at every activation

    Ref<Button> addhair_btn;
    Ref<TextLabel> addHairMoneyText;
    Ref<Image> addHairMoneyImage;
    Ref<Image> addHairButtonIconImage;
    Ref<GameObject> addhairMoney_obj;
    Ref<TextLabel> addhairMaxText;

    Ref<Button> growSpeed_btn;
    Ref<TextLabel> growSpeedMoneyText;
    Ref<Image> growSpeedMoneyImage;
    Ref<Image> growSpeedButtonIconImage;
    Ref<GameObject> growSpeedMoney_obj;
    Ref<TextLabel> growSpeedMaxText;

    Ref<Button> income_btn;
    Ref<TextLabel> incomeMoneyText;
    Ref<Image> incomeMoneyImage;
    Ref<Image> incomeButtonIconImage;
    Ref<GameObject> incomeMoney_obj;
    Ref<TextLabel> incomeMaxText;

    Ref<Button> newGuest_btn;
    Ref<TextLabel> newGuestMoneyText;
    Ref<Image> newGuestMoneyImage;

    void OnShow() override;

    // Price labels
    void RefreshUpdatePanelHairCountAndMoney();
    void RefreshUpdatePanelGrowSpeedLevelAndMoney();
    void RefreshUpdatePanelIncomeLevelAndMoney();
    void RefreshUpdatePanelNewGuestMoney();
    void InitUpdatePanelLevelAndMoneyText();

    // Button states, from the purse, levels and prices at the moment of the call.
    void RefreshAllBtnActiveWithMoney();
    void SetButtonActive(Button* btn, Image* btnMoneyImg, int upMoney, Image* btnIconImage = nullptr,
                         GameObject* moenyObj = nullptr, TextLabel* maxText = nullptr, int currentLevel = -1,
                         int btnMaxLevel = 10);
    // Shows the new-guest button once the three tracks are full and fewer than four guests sit.
    void ShowAddNewGuestBtn();

    // Counts `text` from `start` to `end` over 0.5 s: whole numbers below one thousand...
    void UpdateCountText(TextLabel* text, float start, float end);
    // ...or up to two decimals below one thousand.
    void UpdateMoneyText(TextLabel* text, float start, float end);

    // Purchases (button actions)
    void AddHair();
    void AddGrowSpeed();
    void AddIncome();
    void AddNewGuest();

    // Level-ups through the game manager
    void UpdateHairLevelAndMoney();
    void UpdateGrowSpeedLevelAndMoney();
    void UpdateIncomeLevelAndMoney();
    void UpdateNewGuestMoney();
    // After a guest purchase: the three tracks back to their initial levels, repriced.
    void ResetCountAndLevel();

private:
    // One purchase track: its widgets, what it reads from the game manager and its operations.
    // The four purchases and the four button displays each run through one path over these.
    struct Track;
    static const Track kTracks[4];  // hair, grow speed, income, new guest

    void SetPriceText(const Track& track);
    void ShowButton(const Track& track);
    // The check, the level-up, the price label and the payment, then `extra`, the button states and
    // `tail`; what the purchase writes to the save is committed as one.
    void Buy(const Track& track, void (UpgradePanel::*extra)(), void (UpgradePanel::*tail)());
    // The purse pays `price` and the screen's counter runs down from the old amount to the new one.
    void Pay(int price);
    // Hair: the current guest shows its new strand.
    void GiveStrandToCurrentGuest();
    // New guest: the three tracks reset, the guest is shown, the camera frames it and the guest
    // starts growing when the camera arrives; the button hides.
    void SeatNewGuest();
};
