/*
 * Checks which collision and trigger events reach which objects, how often and in what order. The
 * tests move or push a body through a scene while event logs on the objects collect one line per
 * event, and then compare whole lists, so a missing, doubled or misplaced event fails. TwoTriggers
 * is the scene shared by the trigger tests, built anew for each case. Events arise in fixed steps,
 * so frames must run between a change and its check.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;
using Lines = std::vector<std::string>;

namespace {

// Pushes its rigidbody along +X every fixed step.
class Pusher : public Behaviour {
public:
    float force = 0;
    // Needs a Rigidbody on the same object, since the result of the lookup is used without a
    // check.
    void FixedUpdate() override { gameObject().GetComponent<Rigidbody>()->AddForce({force, 0, 0}); }
};

// Triggers A (x -2..2) and B (x 1..5) overlap; a kinematic 1 m cube is walked along X.
struct TwoTriggers {
    // Must stay the first member: members are initialised in the order of declaration, and those
    // below are created in this world.
    PhysicsWorld w;
    GameObject* a = w.Box("A", {0, 0, 0}, Vec3(4), true);
    GameObject* b = w.Box("B", {3, 0, 0}, Vec3(4), true);
    Rigidbody* mover = w.Body("Mover", {-6, 0, 0}, true);
    EventLog* la = w.Log(a);
    EventLog* lb = w.Log(b);
    EventLog* lm = w.Log(&mover->gameObject());

    void MoveTo(float x) {
        // Looks the mover up by name instead of using the pointer, so the call does nothing to a
        // mover that has been destroyed.
        if (GameObject* o = w.t->FindObject("Mover")) o->transform().setPosition({x, 0, 0});
        w.t.Frame(2);  // at least one fixed step
    }
};

}  // namespace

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
    // The pusher keeps the crate against the wall after the hit, so a single line shows that
    // lasting contact is not reported again.
    EXPECT_EQ(crateLog->lines, (Lines{"hit Wall Wall"}));
    EXPECT_EQ(wallLog->lines, (Lines{"hit Crate Player"}));
    // The wall is 1 m thick around x = 5, so its near face is at 4.5. The crate's centre stops
    // half a metre before that, at 4.
    EXPECT_NEAR(crateLog->lastHit.point.x, 4.5f, 0.1f);
    // The velocity is that of the other object as seen from the receiver: for the crate the wall
    // comes at 0 - 4.9, and for the wall the sign is reversed.
    EXPECT_NEAR(crateLog->lastHit.relativeVelocity.x, -4.9f, 0.3f);
    EXPECT_NEAR(wallLog->lastHit.relativeVelocity.x, 4.9f, 0.3f);
    EXPECT_NEAR(rb->transform().position().x, 4, 0.05f);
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
    // The sensor and the post are both 1 m wide, so they overlap while the probe is between about
    // x = 5 and x = 7. Steps of 0.25 m cannot jump over that range.
    for (float x = 0; x <= 12; x += 0.25f) {
        probe->transform().setPosition({x, 0, 0});
        w.t.Frame(2);
    }
    // The post hears of the child that carries the collider. The probe, which has only the
    // rigidbody, gets the same events as its sensor.
    EXPECT_EQ(postLog->lines, (Lines{"enter Sensor", "exit Sensor"}));
    EXPECT_EQ(probeLog->lines, (Lines{"enter Post", "exit Post"}));
    EXPECT_EQ(sensorLog->lines, probeLog->lines);
}

TEST(Triggers, OverlappingTriggersReportTheirOwnEntersAndExits) {
    TwoTriggers s;
    // The cube reaches 0.5 m to each side, so it is in A from about -2.5 to 2.5 and in B from 0.5
    // to 5.5. Between 0.5 and 2.5 it is in both, which gives the order enter A, enter B, exit A,
    // exit B.
    for (float x = -6; x <= 9; x += 0.25f) s.MoveTo(x);
    EXPECT_EQ(s.la->lines, (Lines{"enter Mover", "exit Mover"}));
    EXPECT_EQ(s.lb->lines, (Lines{"enter Mover", "exit Mover"}));
    EXPECT_EQ(s.lm->lines, (Lines{"enter A", "enter B", "exit A", "exit B"}));
    EXPECT_EQ(s.w.physics->triggerCount(), 2u);
}

TEST(Triggers, SwitchingEitherSideOffWhileInsideForgetsAndSwitchingOnEntersAgain) {
    struct Case {
        const char* name;
        std::function<void(TwoTriggers&, bool)> toggle;
    };
    // Each entry switches off one thing that the overlap depends on, and all five must lead to the
    // same events.
    const Case cases[] = {
        {"trigger collider",
         [](TwoTriggers& s, bool on) { s.a->GetComponent<BoxCollider>()->setEnabled(on); }},
        {"mover collider",
         [](TwoTriggers& s, bool on) { s.mover->gameObject().GetComponent<BoxCollider>()->setEnabled(on); }},
        {"mover rigidbody", [](TwoTriggers& s, bool on) { s.mover->setEnabled(on); }},
        {"trigger object", [](TwoTriggers& s, bool on) { s.a->SetActive(on); }},
        {"mover object", [](TwoTriggers& s, bool on) { s.mover->gameObject().SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoTriggers s;
        // At -1 the cube covers -1.5 to -0.5, inside A and clear of B, which begins at 1.
        s.MoveTo(-1);
        ASSERT_EQ(s.la->lines, (Lines{"enter Mover"}));
        c.toggle(s, false);
        s.w.t.Frame(6);
        // Switching off sends no exit to either side, though the overlap has ended.
        EXPECT_EQ(s.la->lines, (Lines{"enter Mover"}));
        EXPECT_EQ(s.lm->lines, (Lines{"enter A"}));
        c.toggle(s, true);
        s.w.t.Frame(3);
        // The overlap was forgotten, so the mover enters again without having moved. Leaving
        // afterwards gives one exit, not two.
        EXPECT_EQ(s.la->lines, (Lines{"enter Mover", "enter Mover"}));
        EXPECT_EQ(s.lm->lines, (Lines{"enter A", "enter A"}));
        s.MoveTo(-6);
        EXPECT_EQ(s.la->lines, (Lines{"enter Mover", "enter Mover", "exit Mover"}));
        EXPECT_TRUE(s.lb->lines.empty());
    }
}

TEST(Triggers, DestroyingEitherSideWhileInsideSendsNothingMore) {
    {
        TwoTriggers s;
        s.MoveTo(-1);
        s.w.t->Destroy(&s.mover->gameObject());
        s.w.t.Frame(6);
        // Only A's log is read, since the mover's own log went away with its object.
        EXPECT_EQ(s.la->lines, (Lines{"enter Mover"}));
        EXPECT_EQ(s.w.physics->bodyCount(), 0u);
    }
    {
        TwoTriggers s;
        s.MoveTo(-1);
        s.w.t->Destroy(s.a);
        s.w.t.Frame(6);
        s.MoveTo(-6);
        EXPECT_EQ(s.lm->lines, (Lines{"enter A"}));
        // B is the one trigger left.
        EXPECT_EQ(s.w.physics->triggerCount(), 1u);
    }
}

TEST(Triggers, DestroyingTheOtherFromInsideItsEnterIsSafe) {
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "immediate" : "end of frame");
        TwoTriggers s;
        // Runs while the enter event is being delivered, so with DestroyImmediate the other object
        // goes away in the middle of the physics system's own work on that pair.
        s.la->onEnter = [&](Collider& other) {
            if (immediate)
                s.w.t->DestroyImmediate(&other.gameObject());
            else
                s.w.t->Destroy(&other.gameObject());
        };
        s.MoveTo(-1);
        s.w.t.Frame(6);
        // From here on the mover and its log no longer exist, so the checks use A's log, a lookup
        // by name and the body count.
        EXPECT_EQ(s.la->lines, (Lines{"enter Mover"}));
        EXPECT_EQ(s.w.t->FindObject("Mover"), nullptr);
        EXPECT_EQ(s.w.physics->bodyCount(), 0u);
    }
}
