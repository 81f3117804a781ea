// The kind of vehicle a car site takes.
#pragma once
#include <cstdint>

enum class CarType : int32_t { Car = 0, Truck = 1 };
