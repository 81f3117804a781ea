// Marks a scene object as a vehicle of the puzzle's board; no behaviour of its own.
#pragma once
#include "platform/object/Component.h"

class Car : public Component {
    SALON_TYPE(Car)
};
