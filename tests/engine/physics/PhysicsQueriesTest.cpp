/*
 * Casts rays through a small scene of ground, trigger zone and crate, and checks which collider is
 * met and when none is.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

TEST(Physics, RaycastsHitSolidCollidersOnly) {
    PhysicsWorld w;
    GameObject* ground = w.Ground();
    // Fills y 0 to 4 right in the first ray's path, which must still reach the ground.
    w.Box("Zone", {0, 2, 0}, Vec3(4), true);
    Rigidbody* crate = w.Body("Crate", {5, 0.5f, 0});
    RaycastHit hit;
    ASSERT_TRUE(w.physics->Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.point.y, 0, 1e-4f);
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    ASSERT_TRUE(w.physics->Raycast({5, 10, 0}, {0, -2, 0}, 20, &hit));
    EXPECT_EQ(hit.collider, crate->gameObject().GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.point.y, 1, 1e-4f);
    // The same ray as before, but told to ignore the crate's rigidbody, so it goes on to the
    // ground.
    ASSERT_TRUE(w.physics->Raycast({5, 10, 0}, {0, -1, 0}, 20, &hit, crate));
    EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
    EXPECT_FALSE(w.physics->Raycast({0, 10, 0}, {0, 1, 0}, 20));
    EXPECT_FALSE(w.physics->Raycast({0, 10, 0}, {0, -1, 0}, 5));
    EXPECT_FALSE(w.physics->Raycast({0, 10, 0}, {0, 0, 0}, 20));
}
