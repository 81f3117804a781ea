// Base of the game's configuration assets.
#pragma once
#include "platform/Object.h"
#include "platform/TypeInfo.h"

class ConfigeBase : public Object {
    SALON_TYPE(ConfigeBase)
};
