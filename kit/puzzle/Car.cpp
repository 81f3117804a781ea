/*
 * Registers Car as a component type and exposes no fields or methods.
 */
#include "kit/puzzle/Car.h"

#include "platform/Reflect.h"

SALON_REGISTER(Car, Component) {}
