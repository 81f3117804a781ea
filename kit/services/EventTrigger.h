// Triggers a named event of the EventManager; bound in the editor.
#pragma once
#include <string>

#include "platform/object/Component.h"

class EventTrigger : public Component {
    SALON_TYPE(EventTrigger)
public:
    void AE_TriggerEvent(const std::string& eventName);
};
