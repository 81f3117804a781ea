// The logical keys under which the game keeps its progress (stored with the product-name prefix
// by MyPlayerPref). The stored text is not always the field's name: existing installs keep the
// grow-speed and income levels under "CurrentGrowSpeed" and "CurrentIncome".
#pragma once

class SaveKey {
public:
    SaveKey() = delete;

    static constexpr const char* IsFirstLoad = "IsFirstLoad";  // integer 1; only its presence counts
    static constexpr const char* CurrentWeapon = "CurrentWeapon";        // reserved
    static constexpr const char* CurrentBullet = "CurrentBullet";        // reserved
    static constexpr const char* CurrentOwnBullet = "CurrentOwnBullet";  // reserved
    static constexpr const char* CurrentGold = "CurrentGold";
    static constexpr const char* CurrentLevel = "CurrentLevel";  // row of the level sheet
    static constexpr const char* CurrentHairCount = "CurrentHairCount";
    static constexpr const char* CurrentGrowSpeedLevel = "CurrentGrowSpeed";
    static constexpr const char* CurrentIncomeLevel = "CurrentIncome";
    static constexpr const char* CurrentGuestCount = "CurrentGuestCount";
};
