/*
 * Registers the trigger type under Component, with no fields of its own.
 */
#include "kit/ui/UITrigger.h"

#include "platform/Reflect.h"

SALON_REGISTER(UITrigger, Component) {}
