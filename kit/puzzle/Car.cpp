/*
 * Registers the component type, exposing no fields or methods with it.
 */
#include "kit/puzzle/Car.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(Car, Component) {}
