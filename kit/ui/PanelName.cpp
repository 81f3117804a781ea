/*
 * Gives each listed screen its own spelling; the switch has no default, so a value cast from
 * outside the list, such as 9, falls through and returns "9".
 */
#include "kit/ui/PanelName.h"

std::string PanelNameText(PanelName name) {
    switch (name) {
        case PanelName::Default: return "Default";
        case PanelName::MainMenu: return "MainMenu";
        case PanelName::Failure: return "Failure";
        case PanelName::Victory: return "Victory";
        case PanelName::ClickedCheck: return "ClickedCheck";
        case PanelName::Game: return "Game";
        case PanelName::UpgradePanel: return "UpgradePanel";
    }
    return std::to_string(static_cast<int32_t>(name));
}
