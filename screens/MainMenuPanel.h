// The main menu: the bottom screen of every level. Its start button ("TapToStart") opens the upgrade
// screen and sets the shown guests growing; the first tap of a level plays the hide animation.
#pragma once
#include <string>

#include "kit/ui/BasePanel.h"
#include "kit/ui/PanelName.h"

class Animator;
class GameObject;

class MainMenuPanel : public BasePanel<MainMenuPanel> {
    SALON_TYPE(MainMenuPanel)
public:
    static constexpr PanelName panelName = PanelName::MainMenu;

    // The start button's object; found among the active buttons by name when not set.
    Ref<GameObject> tapToStartButton;

    // The animator on the screen's own object ("isShow": show or hide state), looked up once.
    Animator* My_Animator();

    void InitData() override;
    // The start button's action.
    void OnTapToStartPressed();

private:
    std::string btnStartName = "TapToStart";
    Ref<Animator> animator;
    bool animatorLooked_ = false;
};
