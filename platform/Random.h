// The seedable random source. A seeded run draws the same numbers on every machine.
#pragma once
#include <cstdint>

class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 0x5EEDu) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // [0, 1)
    float Value();
    // [min, max) for ints (min when max <= min); [min, max] for floats.
    int Range(int min, int max);
    float Range(float min, float max);

private:
    uint64_t s_[4];
};

// The current world's random source.
namespace Random {
void InitState(uint64_t seed);
float value();
int Range(int min, int max);
float Range(float min, float max);
}  // namespace Random
