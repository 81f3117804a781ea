/*
 * Registers Light as a Component, tying each listed field name to its member.
 */
#include "platform/Light.h"

#include "platform/Reflect.h"

SALON_REGISTER(Light, Component) {
    t.Field("type", &Light::type);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
}
