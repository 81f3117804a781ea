// The level flow a game serves the kit with: a level ends once, in victory or failure, and the
// matching result screen opens (victory on the next frame, failure at once); screens open by name
// from a screen sheet. The salon's game manager and the samples' level flows derive from it and
// add what their games do around it (saving the level row, reloading the level, counting ends).
#pragma once
#include "kit/services/KitGame.h"
#include "kit/ui/PanelName.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class GameObject;
class PanelData;
class Transform;

class LevelFlow : public Component, public IKitGame {
    SALON_TYPE(LevelFlow)
public:
    ~LevelFlow() override;

    // Once per level (until the next level or a restart): the victory screen on the next frame,
    // not inside this call; the failure screen at once. A later end of the same level is ignored.
    void LevelVictory() override;
    void LevelFailed() override;
    void LevelStarted() override {}

    // A level end was accepted and no new level has begun since.
    bool levelEnded() const { return isAccount; }

protected:
    // The next level or a restart begins: its end counts again.
    void BeginLevel() { isAccount = false; }
    // Called once per level when its end is accepted, before the screen is opened.
    virtual void OnLevelEnd(bool /*victory*/) {}
    // Re-pushes a screen opened before (as a page, hiding the current one whatever the sheet says),
    // or instantiates the sheet's template for it under `root` and registers it. The new screen
    // object, or null when it was re-pushed or the sheet has no template for it (logged).
    GameObject* OpenFromSheet(PanelName name, const PanelData* sheet, Transform* root);
    // Opens a screen that waits inactive in the scene (no sheet): re-pushed when it was opened
    // before, else registered on the screen stack and shown. False (logged) for a missing screen.
    bool OpenInScene(PanelName name, GameObject* panel, bool isPopup);

private:
    bool isAccount = false;  // a level end was accepted; further ends are ignored
};
