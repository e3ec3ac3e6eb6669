/*
 * Checks a curve's values between its keys, beyond them under several wrap modes, and with no keys
 * at all.
 */
#include <gtest/gtest.h>

#include "engine/core/AnimationCurve.h"

using namespace engine;

TEST(AnimationCurve, EvaluatesKeysAndWraps) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(3), 4);
    // The keys span 0 to 2, so Loop takes 3 to 1, while PingPong runs back and takes 3.5 to 0.5.
    c.postWrapMode = WrapMode::Loop;
    EXPECT_FLOAT_EQ(c.Evaluate(3), 2);
    c.postWrapMode = WrapMode::PingPong;
    EXPECT_FLOAT_EQ(c.Evaluate(3), 2);
    EXPECT_FLOAT_EQ(c.Evaluate(3.5f), 1);
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0);
}
