/*
 * Checks that equal seeds give equal sequences and that integer ranges include the minimum but not
 * the maximum.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

using namespace engine;

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    RandomGenerator a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        const int v = a.Range(100, 500);
        EXPECT_EQ(v, b.Range(100, 500));
        EXPECT_GE(v, 100);
        EXPECT_LT(v, 500);
    }
    EXPECT_EQ(a.Range(5, 5), 5);
}
