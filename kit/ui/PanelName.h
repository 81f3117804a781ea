// The screens of the game, by the name they are opened with. Stored as a 32-bit signed integer.
#pragma once
#include <cstdint>
#include <string>

enum class PanelName : int32_t {
    Default = -1,
    MainMenu = 0,
    Failure = 1,
    Victory = 2,
    ClickedCheck = 3,
    Game = 4,
    UpgradePanel = 5,
};

// "MainMenu", ... for log lines; the number for a value outside the list.
std::string PanelNameText(PanelName name);
