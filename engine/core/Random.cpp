/*
 * Produces a repeatable random sequence: a seed is spread over four state words, and each draw
 * advances them. The range and float helpers build on those draws. The static Random functions use
 * the current world's generator, so an extra draw by one caller shifts the results of the next.
 */
#include "engine/core/Random.h"

#include "engine/core/World.h"

namespace engine {

namespace {
uint32_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void RandomGenerator::Seed(uint32_t seed) {
    uint64_t x = seed;
    // SplitMix advances x by reference, so each state word differs in origin; even seed 0 avoids
    // the all-zero state, which NextU32 could never leave.
    for (auto& s : s_) s = SplitMix(x);
}

uint32_t RandomGenerator::NextU32() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int RandomGenerator::Range(int min, int maxExclusive) {
    // An empty range consumes no draw.
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Lemire's multiply-and-reject: unbiased and identical everywhere
    uint64_t m = static_cast<uint64_t>(NextU32()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span: for span 6 it is 4, so low words 0 to 3 are redrawn.
        const uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(min + static_cast<int64_t>(m >> 32));
}

float RandomGenerator::Value() {
    // The top 24 bits fit a float exactly; 0xFFFFFF gives exactly 1.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>(0xFFFFFF);
}

float RandomGenerator::Range(float min, float max) {
    return min + (max - min) * Value();
}

void Random::InitState(uint32_t seed) {
    World::Current().random().Seed(seed);
}
int Random::Range(int min, int maxExclusive) {
    return World::Current().random().Range(min, maxExclusive);
}
float Random::Range(float min, float max) {
    return World::Current().random().Range(min, max);
}
float Random::value() {
    return World::Current().random().Value();
}

}  // namespace engine
