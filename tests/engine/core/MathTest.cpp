/*
 * Checks that Euler angles in degrees survive the way to a quaternion and back, and that positive
 * yaw turns right.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

TEST(Math, EulerRoundTrip) {
    for (Vec3 e : {Vec3(0, 90, 0), Vec3(10, 200, 0), Vec3(30, 45, 15), Vec3(0, 0, 0)}) {
        Vec3 back = EulerFromQuat(QuatFromEuler(e));
        EXPECT_NEAR(back.x, e.x, 1e-3);
        EXPECT_NEAR(back.y, e.y, 1e-3);
        EXPECT_NEAR(back.z, e.z, 1e-3);
    }
    EXPECT_NEAR((QuatFromEuler({0, 90, 0}) * kForward).x, 1, 1e-6);  // yaw right
}
