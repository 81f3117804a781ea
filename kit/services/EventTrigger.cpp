/*
 * Hands an event name received through the reflected method to the current world's EventManager,
 * which runs the listeners.
 */
#include "kit/services/EventTrigger.h"

#include "kit/services/EventManager.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(EventTrigger, Component) { t.Method("AE_TriggerEvent", &EventTrigger::AE_TriggerEvent); }

void EventTrigger::AE_TriggerEvent(const std::string& eventName) { EventManager::Instance().TriggerEvent(eventName); }
