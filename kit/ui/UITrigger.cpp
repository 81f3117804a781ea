/*
 * Registers UITrigger as a Component, with no fields listed for reflection.
 */
#include "kit/ui/UITrigger.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(UITrigger, Component) {}
