#include "platform/render/Light.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(Light, Component) {
    t.Field("lightType", &Light::type);  // "type" names the component itself in content
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
}
