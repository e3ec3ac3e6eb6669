/*
 * Runs whole scenes through the physics system and checks what game code sees: resting and
 * sleeping bodies, kinematic switches, teleports, contact and trigger events, rays, road surfaces,
 * scene loads and unsupported mesh colliders. Each test builds its own world, so none depends on
 * another. Most let simulated time pass and then compare positions within a tolerance, while
 * events are compared as complete lists, so a repeated or extra event fails too.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RoadColliders.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;
using Lines = std::vector<std::string>;

namespace {

// Pushes its rigidbody along +X every fixed step.
class Pusher : public Behaviour {
public:
    float force = 0;
    // The object needs a Rigidbody, as the pointer is used unchecked. A force lasts for one step,
    // so it is added again at each.
    void FixedUpdate() override { gameObject().GetComponent<Rigidbody>()->AddForce({force, 0, 0}); }
};

}  // namespace

TEST(Physics, BodyFallsRestsAndSleepsOnStaticGround) {
    PhysicsWorld w;
    w.Ground()->tag = "Ground";
    Rigidbody* rb = w.Body("Crate", {0, 3, 0});
    EventLog* log = w.Log(&rb->gameObject());
    w.t.Advance(3);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    w.t.Advance(3);
    EXPECT_TRUE(rb->IsSleeping());
    // One line after six seconds: lying on the ground and falling asleep there report no further
    // hits.
    EXPECT_EQ(log->lines, (Lines{"hit Ground Ground"}));
    EXPECT_EQ(w.physics->bodyCount(), 1u);
    EXPECT_EQ(w.physics->staticColliderCount(), 1u);
    // Six seconds have passed, so this asks for more than about 41 steps a second; steps of 0.02 s
    // would give some 300.
    EXPECT_GT(w.physics->stepCount(), 250u);
}

TEST(Physics, KinematicHoldsItsPoseFollowsItsTransformAndFallsWhenReleased) {
    PhysicsWorld w;
    Rigidbody* rb = w.Body("Crate", {0, 50, 0});
    w.t.Advance(0.5);
    // Half a second of free fall gives about -4.9 m/s, so there is real speed for the kinematic
    // switch to take away.
    ASSERT_LT(rb->velocity().y, -3);
    rb->isKinematic = true;
    w.t.Frame(2);
    const Vec3 held = rb->transform().position();
    w.t.Advance(1);
    // Compared exactly: a kinematic body must not drift at all, and the speed it had is dropped
    // rather than kept for later.
    EXPECT_EQ(rb->transform().position(), held);
    EXPECT_EQ(rb->velocity(), Vec3(0));
    rb->transform().setPosition(held + Vec3(1, 0, 0));
    w.t.Frame(2);
    EXPECT_EQ(rb->position(), held + Vec3(1, 0, 0));
    rb->isKinematic = false;
    w.t.Advance(0.5);
    // Released from rest it falls about 1.2 m in half a second. That x stays at the moved place
    // shows that the move did not turn into sideways speed.
    EXPECT_LT(rb->transform().position().y, held.y - 0.5f);
    EXPECT_NEAR(rb->transform().position().x, held.x + 1, 1e-4f);
}

TEST(Physics, GameMovesTeleportDynamicBodies) {
    PhysicsWorld w;
    w.Ground();
    Rigidbody* rb = w.Body("Crate", {0, 0.5f, 0});
    w.t.Advance(3);
    // The body has to be asleep first, so that the move below also proves that writing the
    // transform wakes it.
    ASSERT_TRUE(rb->IsSleeping());
    rb->transform().setPosition({20, 3, 0});
    w.t.Frame(2);
    // The body itself has taken over the new place, not just the transform; with no sideways
    // speed, x is exact.
    EXPECT_EQ(rb->position().x, 20);
    w.t.Advance(2);
    // Had it stayed asleep it would hang at y = 3; awake, it drops back to rest on the ground.
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
}

TEST(Physics, SolidContactReportsOneEnterToBothSidesWithTags) {
    PhysicsWorld w;
    GameObject* wall = w.Box("Wall", {5, 0, 0}, {1, 4, 4});
    wall->tag = "Wall";
    Rigidbody* rb = w.Body("Crate", {0, 0, 0});
    rb->useGravity = false;
    rb->gameObject().tag = "Player";
    rb->gameObject().AddComponent<Pusher>()->force = 1;
    EventLog* wallLog = w.Log(wall);
    EventLog* crateLog = w.Log(&rb->gameObject());
    rb->setVelocity({4, 0, 0});
    w.t.Advance(3);  // 4 m to go at 4 m/s + 1 m/s^2: hits at 4.9 m/s, then keeps pressing
    EXPECT_EQ(crateLog->lines, (Lines{"hit Wall Wall"}));
    EXPECT_EQ(wallLog->lines, (Lines{"hit Crate Player"}));
    // The wall is 1 m thick around x = 5, so its near face is at 4.5. The crate's centre stops
    // half a metre before that, at 4.
    EXPECT_NEAR(crateLog->lastHit.point.x, 4.5f, 0.1f);
    // Relative velocity is the other side's minus one's own: the wall stands still, so the crate
    // reads 0 - 4.9 and the wall reads +4.9. The speed is sqrt(4 * 4 + 2 * 1 * 4), about 4.9.
    EXPECT_NEAR(crateLog->lastHit.relativeVelocity.x, -4.9f, 0.3f);
    EXPECT_NEAR(wallLog->lastHit.relativeVelocity.x, 4.9f, 0.3f);
    EXPECT_NEAR(rb->transform().position().x, 4, 0.05f);
}

TEST(Physics, ChildCollidersFormTheirRigidbodysShape) {
    PhysicsWorld w;
    GameObject* truck = w.t.Create("Truck");
    truck->transform().setPosition({-10, 0, 0});
    auto* rb = truck->AddComponent<Rigidbody>();
    rb->useGravity = false;
    // World position, so the cab sits 2 m ahead of the truck's origin and 1 m above it. The truck
    // has no collider of its own, so the cab is its whole shape.
    GameObject* cab = w.Box("Cab", {-8, 1, 0}, Vec3(1), false, truck);
    GameObject* gate = w.Box("Gate", {0, 1, 0}, {1, 4, 8}, true);
    EventLog* truckLog = w.Log(truck);
    EventLog* cabLog = w.Log(cab);
    EventLog* gateLog = w.Log(gate);
    rb->setVelocity({5, 0, 0});
    w.t.Advance(4);
    // The gate is told of the collider's object, not of the rigidbody's, hence "Cab" and not
    // "Truck".
    EXPECT_EQ(gateLog->lines, (Lines{"enter Cab", "exit Cab"}));
    EXPECT_EQ(truckLog->lines, (Lines{"enter Gate", "exit Gate"}));
    // On the moving side the event goes both to the object with the collider and to the one with
    // the rigidbody.
    EXPECT_EQ(cabLog->lines, truckLog->lines);
    EXPECT_NEAR(cab->transform().position().x - truck->transform().position().x, 2, 1e-3f);
    // 4 s at 5 m/s is 20 m, from -10 to 10, so the trigger did not slow the truck. The cab ends at
    // 12, well past the gate.
    EXPECT_NEAR(truck->transform().position().x, 10, 0.05f);
}

TEST(Physics, TriggersOnARigidbodyMeetStaticColliders) {
    PhysicsWorld w;
    GameObject* probe = w.t.Create("Probe");
    probe->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* sensor = w.Box("Sensor", {0, 0, 2}, Vec3(1), true, probe);
    GameObject* post = w.Box("Post", {6, 0, 2}, Vec3(1));
    EventLog* probeLog = w.Log(probe);
    EventLog* sensorLog = w.Log(sensor);
    EventLog* postLog = w.Log(post);
    // The sensor overlaps the post while x is between 5 and 7. Moves of 0.25 m are far shorter
    // than that, so it cannot jump over the post, and the two frames after each leave time for a
    // physics step.
    for (float x = 0; x <= 12; x += 0.25f) {
        probe->transform().setPosition({x, 0, 0});
        w.t.Frame(2);
    }
    EXPECT_EQ(postLog->lines, (Lines{"enter Sensor", "exit Sensor"}));
    EXPECT_EQ(probeLog->lines, (Lines{"enter Post", "exit Post"}));
    EXPECT_EQ(sensorLog->lines, probeLog->lines);
}

TEST(Physics, RaycastsHitSolidCollidersOnly) {
    PhysicsWorld w;
    GameObject* ground = w.Ground();
    w.Box("Zone", {0, 2, 0}, Vec3(4), true);
    Rigidbody* crate = w.Body("Crate", {5, 0.5f, 0});
    RaycastHit hit;
    ASSERT_TRUE(w.physics->Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.point.y, 0, 1e-4f);
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    // The direction is twice unit length, yet the hit is still the crate's top at y = 1.
    ASSERT_TRUE(w.physics->Raycast({5, 10, 0}, {0, -2, 0}, 20, &hit));
    EXPECT_EQ(hit.collider, crate->gameObject().GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.point.y, 1, 1e-4f);
    ASSERT_TRUE(w.physics->Raycast({5, 10, 0}, {0, -1, 0}, 20, &hit, crate));
    EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
    EXPECT_FALSE(w.physics->Raycast({0, 10, 0}, {0, 1, 0}, 20));
    EXPECT_FALSE(w.physics->Raycast({0, 10, 0}, {0, -1, 0}, 5));
    // A zero direction is answered with no hit.
    EXPECT_FALSE(w.physics->Raycast({0, 10, 0}, {0, 0, 0}, 20));
}

TEST(Physics, RoadSurfacesFollowTheirCentreLine) {
    const std::vector<Vec3> line{{0, 0, 0}, {0, 0, 30}, {10, 1, 50}, {30, 2, 60}, {50, 2, 60}, {70, 0, 45}};
    for (bool mesh : {false, true}) {
        SCOPED_TRACE(mesh ? "mesh" : "boxes");
        PhysicsWorld w;
        GameObject* road = w.t.Create("Roads");
        if (mesh)
            CreateRoadMesh(w.t.world(), road, line, 8);
        else
            EXPECT_EQ(CreateRoadBoxes(w.t.world(), road, line, 8).size(), line.size() - 1);
        for (size_t i = 0; i + 1 < line.size(); ++i)
            for (float f = 0; f <= 1.0f; f += 0.125f) {
                // Steps of 0.125 are exact in binary, so `f` reaches 1 and both ends of each
                // stretch are tried.
                const Vec3 p = glm::mix(line[i], line[i + 1], f);
                const Vec3 dir =
                    glm::normalize(Vec3(line[i + 1].x - line[i].x, 0, line[i + 1].z - line[i].z));
                for (float side : {-3.0f, 0.0f, 3.0f}) {
                    // `dir` was flattened, so this moves level across the road; 3 m stays inside
                    // the 4 m half width.
                    const Vec3 q = p + glm::cross(kUp, dir) * side;
                    RaycastHit hit;
                    ASSERT_TRUE(w.physics->Raycast(q + kUp * 5.0f, -kUp, 10, &hit))
                        << i << " " << f << " " << side;
                    EXPECT_NEAR(hit.point.y, p.y, 0.25f) << i << " " << f << " " << side;
                }
            }
        Rigidbody* crate = w.Body("Crate", {0, 2, 5});
        w.t.Advance(2);
        // At z = 5 the road is flat at height 0, so the 1 m cube rests with its centre at 0.5.
        // This shows that bodies, not just rays, meet the surface.
        EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    }
}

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
    // The scene's crate and the keeper, which was made after the load and marked to outlive the
    // next one.
    EXPECT_EQ(w.physics->bodyCount(), 2u);
    EXPECT_NEAR(keeper->transform().position().y, 0.5f, 0.05f);
    w.t->LoadSceneNow(1);
    EXPECT_EQ(w.physics->bodyCount(), 1u);
    // Long enough for the 10 m drop to the lower ground, which takes about 1.4 s.
    w.t.Advance(3);
    // Only the new scene's ground; the old one has left the simulation.
    EXPECT_EQ(w.physics->staticColliderCount(), 1u);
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
    EXPECT_EQ(crate->transform().position().y, 2);
    t->AddSystem(std::make_unique<PhysicsSystem>());
    t.Advance(2);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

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
    // Only the collider is left out: the rigidbody it sits on is still simulated, without a shape.
    EXPECT_EQ(w.physics->bodyCount(), 1u);
}
