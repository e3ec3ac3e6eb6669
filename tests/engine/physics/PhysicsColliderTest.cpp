/*
 * Checks that the physics system simulates any PhysicsCollider through the shape it builds, using
 * a sphere kind defined here, and that a plain Collider takes no part. Rays cast straight down
 * measure the surface that is really in the simulation, so a changed, rebuilt or removed shape
 * shows as a different height.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsNative.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// A collider kind the physics system knows nothing about: only its shape is its own.
class BallCollider : public PhysicsCollider {
public:
    // Raises the revision with each change, which is what tells a shape built from the old radius
    // apart from the current one.
    void setRadius(float r) {
        radius_ = r;
        ++revision_;
        ValueChanged();
    }

private:
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale,
                                                std::unique_ptr<btTriangleMesh>&) const override {
        // Only the x scale is used, as a sphere has one radius; the other two axes have no effect.
        return std::make_unique<btSphereShape>(radius_ * scale.x);
    }
    // Hands out the address of the counter, so it stays valid only as long as the collider does.
    ShapeSource shapeSource() const override { return {nullptr, &revision_}; }

    float radius_ = 0.5f;
    uint64_t revision_ = 0;
};

// Returns -1 on a miss, which cannot be mistaken for the ground at height 0.
float HitHeight(PhysicsWorld& w, Vec3 above) {
    RaycastHit hit;
    return w.physics->Raycast(above, {0, -1, 0}, 50, &hit) ? hit.point.y : -1;
}

}  // namespace

TEST(PhysicsCollider, AnyKindThatBuildsAShapeIsSimulatedStaticOrOnARigidbodyAndRebuiltWhenItChanges) {
    PhysicsWorld w;
    w.Ground();
    auto* dome = w.t.Create("Dome")->AddComponent<BallCollider>();
    dome->setRadius(2);
    GameObject* ball = w.t.Create("Ball");
    ball->transform().setPosition({10, 3, 0});
    ball->AddComponent<BallCollider>();
    ball->AddComponent<Rigidbody>();
    w.t.Advance(3);
    EXPECT_NEAR(HitHeight(w, {0, 10, 0}), 2, 0.01f);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    // The ground and the dome. The ball has a Rigidbody and counts as a body instead.
    EXPECT_EQ(w.physics->staticColliderCount(), 2u);
    EXPECT_EQ(w.physics->bodyCount(), 1u);
    dome->setRadius(3);
    w.t.Frame(2);
    EXPECT_NEAR(HitHeight(w, {0, 10, 0}), 3, 0.01f);
    dome->setEnabled(false);
    w.t.Frame(2);
    // With the dome gone the same ray reaches the ground below it.
    EXPECT_NEAR(HitHeight(w, {0, 10, 0}), 0, 1e-4f);
}

TEST(PhysicsCollider, ABareColliderIsNoPartOfTheSimulation) {
    PhysicsWorld w;
    GameObject* zone = w.t.Create("Zone");
    zone->AddComponent<Collider>()->isTrigger = true;
    EventLog* log = w.Log(zone);
    w.Body("Crate", {0, 0, 0}, true);
    w.t.Frame(3);
    EXPECT_TRUE(log->lines.empty());
    EXPECT_EQ(w.physics->staticColliderCount() + w.physics->triggerCount(), 0u);
}
