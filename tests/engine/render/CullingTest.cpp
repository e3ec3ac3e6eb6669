/*
 * Checks which boxes and spheres a Frustum sees, first by the camera's planes alone and then with
 * a shorter draw distance. At 90 degrees the view reaches as far sideways and up as it does ahead,
 * so at z = 10 it spans -10 to 10.
 */
#include <gtest/gtest.h>

#include "engine/render/Culling.h"

namespace engine::render {
namespace {

// A camera at the origin looking down +Z in the world's left-handed axes, 90 degrees wide, 1 to 100 m.
glm::mat4 View() {
    // glm::perspective looks along -Z, so z is negated to make +Z the way ahead.
    const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), Vec3(-1, 1, -1));
    return glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f) * mirror;
}

TEST(Culling, BoxesAndSpheresInAndOutOfTheView) {
    struct Case {
        const char* name;
        Vec3 lo, hi;
        bool seen;
    };
    const Case cases[] = {
        {"straight ahead", {-1, -1, 9}, {1, 1, 11}, true},
        {"behind", {-1, -1, -11}, {1, 1, -9}, false},
        {"off to the left", {-40, -1, 9}, {-30, 1, 11}, false},
        {"across the left edge", {-15, -1, 9}, {-5, 1, 11}, true},
        {"above", {-1, 30, 9}, {1, 40, 11}, false},
        {"past the far plane", {-1, -1, 120}, {1, 1, 130}, false},
        {"straddling the camera", {-5, -5, -5}, {5, 5, 5}, true},
        {"closer than the near plane only", {-0.2f, -0.2f, 0.1f}, {0.2f, 0.2f, 0.5f}, false},
    };
    const Frustum f(View());
    for (const Case& c : cases) {
        Bounds b;
        b.Add(c.lo);
        b.Add(c.hi);
        EXPECT_EQ(f.Sees(b), c.seen) << c.name;
        // The sphere around a box is larger than the box, so the unseen cases lie far enough out
        // that it misses the view too.
        EXPECT_EQ(f.Sees(b.centre(), b.radius()), c.seen) << c.name;
    }
    EXPECT_FALSE(f.Sees(Bounds{})) << "nothing";
}

TEST(Culling, TheDrawDistanceCutsTheViewShort) {
    const Frustum f(View(), Vec3(0), 40);
    EXPECT_TRUE(f.Sees({0, 0, 30}, 1));
    // The sphere starts at 45 - 6 = 39, inside the limit of 40, while the next one starts at 49.
    EXPECT_TRUE(f.Sees({0, 0, 45}, 6));  // reaches back within it
    EXPECT_FALSE(f.Sees({0, 0, 50}, 1));
    Bounds far;
    far.Add({-1, -1, 60});
    far.Add({1, 1, 70});
    // The box lies within the camera's own 100 m, so only the draw distance can reject it.
    EXPECT_FALSE(f.Sees(far));
}

}  // namespace
}  // namespace engine::render
