#include <gtest/gtest.h>

#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

TEST(Physics, MeshCollidersOnRigidbodiesOrAsTriggersAreLeftOutWithALogLine) {
    PhysicsWorld w;
    GameObject* body = w.t.Create("Lump");
    body->AddComponent<Rigidbody>();
    auto* onBody = body->AddComponent<MeshCollider>();
    onBody->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    GameObject* zone = w.t.Create("Zone");
    auto* trigger = zone->AddComponent<MeshCollider>();
    trigger->isTrigger = true;
    trigger->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 9});
    w.t.Frame(3);
    EXPECT_TRUE(
        w.t.Logged("MeshCollider on Lump is not simulated: mesh colliders are static and solid only"));
    EXPECT_TRUE(
        w.t.Logged("MeshCollider on Zone is not simulated: mesh colliders are static and solid only"));
    EXPECT_EQ(w.physics->staticColliderCount() + w.physics->triggerCount(), 0u);
    EXPECT_EQ(w.physics->bodyCount(), 1u);
}
