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
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t s_[4];
};

// Inline: particle emission draws several numbers per particle.

// xoshiro256**
inline uint64_t RandomSource::NextU64() {
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

inline float RandomSource::Value() { return static_cast<float>(NextU64() >> 40) / static_cast<float>(1ull << 24); }

inline int RandomSource::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextU64() % span));
}

inline float RandomSource::Range(float min, float max) {
    float v = static_cast<float>(NextU64() >> 40) / static_cast<float>((1ull << 24) - 1);
    return min + (max - min) * v;
}

// The current world's random source.
namespace Random {
void InitState(uint64_t seed);
float value();
int Range(int min, int max);
float Range(float min, float max);
}  // namespace Random
