/*
 * Registers ConfigeBase with reflection, without a parent or any fields.
 */
#include "salon/ConfigeBase.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(ConfigeBase, void) {}
