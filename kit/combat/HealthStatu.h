// Whether a health object still lives.
#pragma once

enum class HealthStatu : int { Normal = 0, Dead = 1 };
