// When the gameplay screen's guide hints hide. Stored as a 32-bit signed integer.
#pragma once
#include <cstdint>

enum class GuideUIType : int32_t {
    CountTime = 0,                // guidUITimer seconds after the screen is shown
    CountTimeAfterFirstTap = 1,   // guidUITimer seconds after the first press
    CountTimeInterruptByTap = 2,  // at the first press, a pending timed close cancelled
    FirstTapHide = 3,             // at the first press
    None = 4,                     // never by themselves
};
