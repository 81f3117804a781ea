// The floating reward above a seat: shows "+ " and the money text of a cut's income, rises, credits
// the income rounded up to the purse half-way up, lingers, fades out and drops back to rest.
#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class CoinFlight;
class TextLabel;
class Image;

class GoldHUD : public Component {
    SALON_TYPE(GoldHUD)
public:
    Ref<TextLabel> goldText;
    Ref<Image> goldImage;

    static constexpr float kRestHeight = -1.8f;

    // Both the label and the icon start invisible.
    void Awake() override;
    // One reward of 1.8 s; the gold is credited 0.5 s after the call.
    void ShowGold(float currentIncome);

private:
    Ref<CoinFlight> flight_;  // the world's coin flight, found at the first reward (CoinFlight::Of)
};
