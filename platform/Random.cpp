/*
 * Produces repeatable pseudo-random numbers from four 64-bit words of state. Seed fills them
 * through SplitMix, and each draw advances them through NextU64, so the order of calls decides the
 * results. The free functions use the current world's source, or one static source when there is
 * no world.
 */
#include "platform/Random.h"

#include "platform/World.h"

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
RandomSource& Fallback() {
    static RandomSource r;
    return r;
}
RandomSource& Cur() { return World::Current() ? World::Current()->random() : Fallback(); }
}  // namespace

void RandomSource::Seed(uint64_t seed) {
    for (auto& s : s_) s = SplitMix(seed);
}

// xoshiro256**
uint64_t RandomSource::NextU64() {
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

// Keeps the top 24 bits, which a float holds exactly; the largest result is 16777215/16777216,
// still below 1.
float RandomSource::Value() { return static_cast<float>(NextU64() >> 40) / static_cast<float>(1ull << 24); }

int RandomSource::Range(int min, int max) {
    // An empty range returns without advancing the state.
    if (max <= min) return min;
    // Widened first because max - min can overflow an int. Range(2, 5) has a span of 3 and gives 2
    // to 4.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextU64() % span));
}

float RandomSource::Range(float min, float max) {
    // Dividing by 2^24 - 1 lets v reach exactly 1, so max itself can be drawn.
    float v = static_cast<float>(NextU64() >> 40) / static_cast<float>((1ull << 24) - 1);
    return min + (max - min) * v;
}

namespace Random {
void InitState(uint64_t seed) { Cur().Seed(seed); }
float value() { return Cur().Value(); }
int Range(int min, int max) { return Cur().Range(min, max); }
float Range(float min, float max) { return Cur().Range(min, max); }
}  // namespace Random
