/*
 * Checks how rigidbodies move in a small PhysicsWorld and how their state and their transforms
 * follow each other. Each test builds its own scene, lets time pass with Advance (seconds) or
 * Frame (frames), then reads positions, velocities and event logs. Changes made between those
 * calls take effect in the steps that follow, so a test must let frames run before it checks them.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;
using Lines = std::vector<std::string>;

TEST(Physics, BodyFallsRestsAndSleepsOnStaticGround) {
    PhysicsWorld w;
    w.Ground()->tag = "Ground";
    Rigidbody* rb = w.Body("Crate", {0, 3, 0});
    EventLog* log = w.Log(&rb->gameObject());
    w.t.Advance(3);
    // The crate's centre comes to rest half its height above the ground, whose top is at 0.
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    w.t.Advance(3);
    EXPECT_TRUE(rb->IsSleeping());
    // One line after six seconds: lying on the ground, and falling asleep there, must not report
    // the contact again.
    EXPECT_EQ(log->lines, (Lines{"hit Ground Ground"}));
    EXPECT_EQ(w.physics->bodyCount(), 1u);
    EXPECT_EQ(w.physics->staticColliderCount(), 1u);
    EXPECT_GT(w.physics->stepCount(), 250u);
}

TEST(Physics, KinematicHoldsItsPoseFollowsItsTransformAndFallsWhenReleased) {
    PhysicsWorld w;
    Rigidbody* rb = w.Body("Crate", {0, 50, 0});
    w.t.Advance(0.5);
    ASSERT_LT(rb->velocity().y, -3);
    rb->isKinematic = true;
    // Gives the switch to kinematic time to reach the simulation before the held pose is recorded.
    w.t.Frame(2);
    const Vec3 held = rb->transform().position();
    w.t.Advance(1);
    // Compared exactly, since a held body must not drift at all. Its falling speed must be gone
    // too.
    EXPECT_EQ(rb->transform().position(), held);
    EXPECT_EQ(rb->velocity(), Vec3(0));
    rb->transform().setPosition(held + Vec3(1, 0, 0));
    w.t.Frame(2);
    EXPECT_EQ(rb->position(), held + Vec3(1, 0, 0));
    rb->isKinematic = false;
    w.t.Advance(0.5);
    EXPECT_LT(rb->transform().position().y, held.y - 0.5f);
    EXPECT_NEAR(rb->transform().position().x, held.x + 1, 1e-4f);
}

TEST(Physics, GameMovesTeleportDynamicBodies) {
    PhysicsWorld w;
    w.Ground();
    Rigidbody* rb = w.Body("Crate", {0, 0.5f, 0});
    w.t.Advance(3);
    ASSERT_TRUE(rb->IsSleeping());
    // The body is asleep, so the move also has to wake it. Otherwise it would hang at height 3 and
    // not fall back to 0.5.
    rb->transform().setPosition({20, 3, 0});
    w.t.Frame(2);
    EXPECT_EQ(rb->position().x, 20);
    w.t.Advance(2);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
}

TEST(Physics, ChildCollidersFormTheirRigidbodysShape) {
    PhysicsWorld w;
    GameObject* truck = w.t.Create("Truck");
    truck->transform().setPosition({-10, 0, 0});
    auto* rb = truck->AddComponent<Rigidbody>();
    rb->useGravity = false;
    // The truck has no collider of its own; the cab, a child 2 m ahead and 1 m up, gives it its
    // shape.
    GameObject* cab = w.Box("Cab", {-8, 1, 0}, Vec3(1), false, truck);
    GameObject* gate = w.Box("Gate", {0, 1, 0}, {1, 4, 8}, true);
    EventLog* truckLog = w.Log(truck);
    EventLog* cabLog = w.Log(cab);
    EventLog* gateLog = w.Log(gate);
    rb->setVelocity({5, 0, 0});
    w.t.Advance(4);
    // The gate is told of the collider that entered, the cab, while both the truck with the
    // rigidbody and the cab hear of the gate.
    EXPECT_EQ(gateLog->lines, (Lines{"enter Cab", "exit Cab"}));
    EXPECT_EQ(truckLog->lines, (Lines{"enter Gate", "exit Gate"}));
    EXPECT_EQ(cabLog->lines, truckLog->lines);
    EXPECT_NEAR(cab->transform().position().x - truck->transform().position().x, 2, 1e-3f);
    // -10 + 5 m/s * 4 s = 10, so the trigger did not slow the truck down.
    EXPECT_NEAR(truck->transform().position().x, 10, 0.05f);
}
