#include "platform/object/Random.h"

#include "platform/object/World.h"

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// The current world's source; with none, the error of World::Require and a throwaway world's.
RandomSource& Cur() { return World::RequireOrThrowaway(typeid(RandomSource)).random(); }
}  // namespace

void RandomSource::Seed(uint64_t seed) {
    for (auto& s : s_) s = SplitMix(seed);
}

namespace Random {
void InitState(uint64_t seed) { Cur().Seed(seed); }
float value() { return Cur().Value(); }
int Range(int min, int max) { return Cur().Range(min, max); }
float Range(float min, float max) { return Cur().Range(min, max); }
}  // namespace Random
