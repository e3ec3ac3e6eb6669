#pragma once
#include <cstdint>

namespace engine {

// The shared random generator (xoshiro128**): the same seed gives the same sequence on every
// machine and compiler.
class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t NextU32();
    // Integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // Float in [min, max].
    float Range(float min, float max);
    float Value();  // [0, 1]

private:
    uint32_t s_[4];
};

// Access to the current World's shared generator.
class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int min, int maxExclusive);
    static float Range(float min, float max);
    static float value();
};

}  // namespace engine
