// One marker of a progress bar: shows its lit, unlit or special images and reports changes of its
// state through an event list bound in the editor, raised with the new state.
#pragma once
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/EventList.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

class PointTrigger : public Component {
    SALON_TYPE(PointTrigger)
public:
    std::string pointName;            // the instance number as text, set at creation
    bool isActive = false;            // lit; the initial state as set in the editor
    bool onlyActiveSendEvent = false;  // report only changes to lit
    std::vector<Ref<GameObject>> activeImg;
    std::vector<Ref<GameObject>> disactiveImg;
    std::vector<Ref<GameObject>> specialImg;
    EventListOf<bool> OnPointChanged;

    void Awake() override;
    // Sets the state; a change is reported when sendEvent is on (and, with onlyActiveSendEvent,
    // only a change to lit). Special images are always hidden.
    void UpdatePointStatu(bool value, bool sendEvent = true);
    // Lit, then the special images shown.
    void SetSpecialActive();

private:
    void UpdatePointStatuFromContent(bool value) { UpdatePointStatu(value, true); }
};
