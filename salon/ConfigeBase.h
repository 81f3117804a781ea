// Base of the game's configuration assets.
#pragma once
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

class ConfigeBase : public Object {
    SALON_TYPE(ConfigeBase)
};
