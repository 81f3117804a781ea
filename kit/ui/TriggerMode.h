// When a TriggerProcessBar's markers report: the fill rising past them, falling (or staying), or always.
#pragma once
#include <cstdint>

enum class TriggerMode : int32_t { Front = 0, Back = 1, Both = 2 };
