/*
 * Checks how the physics system keeps up with the world around it: scenes that are swapped while
 * one body persists, and components that were there before the system was added.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

TEST(Physics, SceneLoadsStartAFreshWorldAndKeepPersistentBodies) {
    PhysicsWorld w;
    w.t->RegisterScene({"a", [&](World&) {
                            w.Ground();
                            w.Body("Crate", {0, 2, 0});
                        }});
    w.t->RegisterScene({"b", [&](World&) { w.Ground(-10); }});
    w.t->LoadSceneNow(0);
    Rigidbody* keeper = w.Body("Keeper", {10, 2, 0});
    w.t->DontDestroyOnLoad(&keeper->gameObject());
    w.t.Advance(1);
    EXPECT_EQ(w.physics->bodyCount(), 2u);
    EXPECT_NEAR(keeper->transform().position().y, 0.5f, 0.05f);
    w.t->LoadSceneNow(1);
    // Counted before any further step: the crate must be gone as soon as the load returns, not at
    // the next step.
    EXPECT_EQ(w.physics->bodyCount(), 1u);
    w.t.Advance(3);
    EXPECT_EQ(w.physics->staticColliderCount(), 1u);
    // The new ground's top is at -10 and the cube's half height is 0.5.
    EXPECT_NEAR(keeper->transform().position().y, -9.5f, 0.05f);
}

TEST(Physics, ComponentsEnabledBeforeTheSystemJoinedAreSimulated) {
    engine::testing::TestWorld t;
    GameObject* ground = t.Create("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {50, 1, 50};
    GameObject* crate = t.Create("Crate");
    crate->transform().setPosition({0, 2, 0});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    t.Advance(1);
    // With no physics system nothing may move the crate, so the height is compared exactly.
    EXPECT_EQ(crate->transform().position().y, 2);
    t->AddSystem(std::make_unique<PhysicsSystem>());
    t.Advance(2);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}
