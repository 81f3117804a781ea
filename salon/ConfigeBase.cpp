/*
 * Registers the type for reflection with no base and no fields.
 */
#include "salon/ConfigeBase.h"

#include "platform/Reflect.h"

SALON_REGISTER(ConfigeBase, void) {}
