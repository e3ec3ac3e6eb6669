/*
 * Drives a six-wheeled truck in a simulated world and checks its speed, brakes, steering, gears,
 * sounds and the events it causes. Tests set the controls, let time run, and read the state back;
 * controls stay as set until they are changed. Most begin by letting the truck drop onto its
 * wheels, so the later measurements start from rest. Each test makes its own world, so no motion
 * or contact carries over from one to another.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/physics/RoadColliders.h"
#include "tests/engine/vehicle/VehicleFixture.h"

using namespace engine;
using namespace vehicle_test;
using Lines = std::vector<std::string>;

TEST(Truck, FullThrottleReachesASaneSpeedAndTheBrakeStopsIt) {
    TruckWorld w;
    w.Ground(0, 1200);
    TruckController* truck = w.Truck({0, 0.2f, -550});
    // The truck starts 0.2 up and needs a moment to settle before its wheels all touch.
    w.Seconds(1);
    EXPECT_EQ(truck->wheelCount(), 6);
    EXPECT_EQ(truck->wheelsOnGround(), 6);
    EXPECT_FLOAT_EQ(truck->engineSoundVolume(), truck->idleEngineSoundVolume);
    truck->controls.throttle = 1;
    w.Seconds(20);
    EXPECT_GT(truck->speedKmh(), 70);
    EXPECT_LE(truck->speedKmh(), truck->topSpeedKmh + 1);
    EXPECT_GE(truck->gear(), 5);
    EXPECT_GT(truck->engineSoundVolume(), 0.6f);
    EXPECT_LE(truck->engineSoundVolume(), truck->maxEngineSoundVolume);
    EXPECT_GT(truck->enginePitch(), 1.4f);
    // With no steering the truck must not drift sideways, which would show up over a run this
    // long.
    EXPECT_NEAR(truck->transform().position().x, 0, 0.05f);  // straight on
    w.Seconds(20);
    EXPECT_NEAR(truck->speedKmh(), truck->topSpeedKmh, 3);
    truck->controls.throttle = 0;
    truck->controls.brake = 1;
    w.Seconds(5);
    EXPECT_LT(truck->speedKmh(), 0.5f);
    // Once stopped, the gearbox is back in first gear, ready to pull away.
    EXPECT_EQ(truck->gear(), 1);
}

TEST(Truck, ControlSwitchOffIgnoresThrottleAndSteering) {
    TruckWorld w;
    w.Ground();
    TruckController* truck = w.Truck();
    truck->controlSwitch = false;
    // Lets it settle first, or the drop onto the wheels would count as movement.
    w.Seconds(1);
    const Vec3 start = truck->transform().position();
    truck->controls.throttle = 1;
    truck->controls.steer = 1;
    w.Seconds(3);
    EXPECT_LT(glm::length(truck->transform().position() - start), 0.01f);
    // The steering angle stays exactly 0, not just small: with the switch off the input does not
    // reach the wheels.
    EXPECT_EQ(truck->steerAngle(), 0);
    // The controls are still held, so turning the switch on is enough to set the truck moving and
    // steering.
    truck->controlSwitch = true;
    w.Seconds(2);
    EXPECT_GT(truck->speedKmh(), 5);
    EXPECT_GT(truck->steerAngle(), 20);
}

TEST(Truck, BrakeAndHandbrakeHoldItWhateverTheThrottle) {
    struct Case {
        float brake, handbrake;
    };
    for (Case c : {Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.brake << " " << c.handbrake);
        TruckWorld w;
        w.Ground();
        TruckController* truck = w.Truck();
        w.Seconds(1);
        const Vec3 start = truck->transform().position();
        truck->controls.brake = c.brake;
        truck->controls.handbrake = c.handbrake;
        truck->controls.throttle = 1;
        w.Seconds(3);
        EXPECT_LT(glm::length(truck->transform().position() - start), 0.05f);
        // The throttle stays at full. That the truck now pulls away shows that the brakes had been
        // holding it against the engine.
        truck->controls.brake = truck->controls.handbrake = 0;
        w.Seconds(2);
        EXPECT_GT(truck->speedKmh(), 5);
    }
}

// Exact equality holds because the body falls asleep: a sleeping body is no longer moved by the
// solver, so not even tiny drift adds up over the 20 seconds.
TEST(Truck, AnIdleTruckStaysExactlyWhereItStopped) {
    TruckWorld w;
    w.Ground();
    TruckController* truck = w.Truck({3, 0.5f, 7}, 30);
    w.Seconds(4);
    const Vec3 pos = truck->transform().position();
    const Quat rot = truck->transform().rotation();
    w.Seconds(20);
    EXPECT_TRUE(truck->body()->IsSleeping());
    EXPECT_EQ(truck->transform().position(), pos);
    EXPECT_EQ(truck->transform().rotation(), rot);
    EXPECT_NEAR(pos.y, 0, 0.03f);  // the origin rests on the ground
    EXPECT_NEAR(truck->transform().eulerAngles().y, 30, 0.01f);
}

TEST(Truck, ReverseBacksUpSlowly) {
    TruckWorld w;
    w.Ground();
    TruckController* truck = w.Truck();
    w.Seconds(1);
    truck->controls.throttle = -1;
    w.Seconds(8);
    EXPECT_EQ(truck->gear(), -1);
    // Forward speed is negative in reverse, while speedKmh below is compared as a positive number.
    EXPECT_LT(truck->forwardSpeed(), -3);
    EXPECT_LE(truck->speedKmh(), truck->reverseTopSpeedKmh + 1);
    EXPECT_LT(truck->transform().position().z, -20);
}

TEST(Truck, PutDownElsewhereWithItsWheelsResetItStandsStillThere) {
    TruckWorld w;
    w.Ground(0, 400);
    TruckController* truck = w.Truck();
    w.Seconds(1);
    // The first value is the throttle and the second the steering. Gear, steering angle and engine
    // speed thus all differ from their rest values, so the reset has something to undo.
    truck->controls = {-1, 1, 0, 0};  // reversing on full lock
    w.Seconds(4);
    ASSERT_EQ(truck->gear(), -1);
    ASSERT_GT(truck->steerAngle(), 20);
    ASSERT_GT(truck->engineRpm(), truck->idleRpm + 100);

    // Clear the controls too, since resetting the wheels would not keep a held throttle from
    // driving the truck off again.
    truck->controls = {};
    truck->transform().setPosition({0, 0.3f, 40});
    truck->transform().setEulerAngles({0, 90, 0});
    // Moving the transform does not stop the body, so both velocities are cleared by hand.
    truck->body()->setVelocity({0, 0, 0});
    truck->body()->setAngularVelocity({0, 0, 0});
    truck->ResetWheels();
    // Read before any time passes: the reset itself restores gear, steering and engine speed,
    // without waiting for them to ease back.
    EXPECT_EQ(truck->gear(), 1);
    EXPECT_EQ(truck->steerAngle(), 0);
    EXPECT_EQ(truck->engineRpm(), truck->idleRpm);
    w.Seconds(3);
    // The expected height is 0 because the truck is put down 0.3 up and then falls onto its
    // wheels. The rest of the margin is for settling.
    EXPECT_LT(glm::length(truck->transform().position() - Vec3{0, 0, 40}), 0.35f);
    EXPECT_LT(truck->speedKmh(), 0.1f);
    EXPECT_NEAR(truck->transform().eulerAngles().y, 90, 0.5f);
    EXPECT_EQ(truck->wheelsOnGround(), 6);
}

TEST(Truck, SteeringTurnsRightNarrowsWithSpeedAndEasesBack) {
    TruckWorld w;
    w.Ground(0, 1200);
    TruckController* truck = w.Truck({0, 0.2f, -550});
    w.Seconds(1);
    truck->controls.steer = 1;
    w.Seconds(1);
    // Standing still, the full angle is available, and it is reached within a second.
    EXPECT_NEAR(truck->steerAngle(), truck->maxSteerAngle, 0.05f);
    truck->controls.steer = 0;
    w.Seconds(0.5);
    // The angle returns to exactly 0, not just near it, within half a second of letting go.
    EXPECT_EQ(truck->steerAngle(), 0);
    truck->controls.throttle = 1;
    w.Seconds(25);
    ASSERT_GT(truck->speedKmh(), 75);
    // The limit falls with speed. The same full input that gave the whole angle at rest must now
    // give less than 15 degrees.
    EXPECT_LT(truck->steerLimit(), 15);
    const float heading = truck->transform().eulerAngles().y;
    truck->controls.steer = 1;
    w.Seconds(1);
    EXPECT_LT(truck->steerAngle(), 15);
    EXPECT_GT(truck->steerAngle(), 5);
    const float turned = truck->transform().eulerAngles().y - heading;
    EXPECT_GT(turned, 2);  // right, at speed, without rolling over
    EXPECT_EQ(truck->wheelsOnGround(), 6);
}

// Although the truck has several wheels and a body, passing through must count as one visitor: one
// enter and one exit on either side.
TEST(Truck, ATriggerOnTheRoadSeesItPassOnceWithItsTag) {
    TruckWorld w;
    CreateRoadBoxes(w.t.world(), w.t.Create("Road"), {{0, 0, -10}, {0, 0, 100}, {0, 0, 200}}, 10);
    GameObject* gate = w.Box("Checkpoint", {0, 2, 60}, {12, 4, 2}, true);
    gate->tag = "Checkpoint";
    physics_test::EventLog* gateLog = w.Log(gate);
    TruckController* truck = w.Truck();
    physics_test::EventLog* truckLog = w.Log(&truck->gameObject());
    truck->controls.throttle = 1;
    // The gate spans z 59 to 61, so at 90 the whole truck is past it and the exit has been
    // reported.
    ASSERT_TRUE(w.t.RunUntil([&] { return truck->transform().position().z > 90; }, 30));
    EXPECT_EQ(gateLog->lines, (Lines{"enter Truck", "exit Truck"}));
    // Each log keeps the tag of the other object, so the gate sees the truck's "Player" and the
    // truck sees "Checkpoint".
    EXPECT_EQ(gateLog->triggerTags, (Lines{"Player", "Player"}));
    EXPECT_EQ(truckLog->lines, (Lines{"enter Checkpoint", "exit Checkpoint"}));
    EXPECT_EQ(truckLog->triggerTags, (Lines{"Checkpoint", "Checkpoint"}));
}

TEST(Truck, HittingATaggedWallReportsOneCollision) {
    TruckWorld w;
    w.Ground();
    GameObject* wall = w.Box("Wall", {0, 2, 40}, {20, 4, 1});
    wall->tag = "Wall";
    physics_test::EventLog* wallLog = w.Log(wall);
    TruckController* truck = w.Truck();
    physics_test::EventLog* truckLog = w.Log(&truck->gameObject());
    truck->controls.throttle = 0.6f;
    w.Seconds(12);  // reaches the wall and keeps pushing
    // One line although the truck keeps pushing: staying in contact must not report further hits.
    EXPECT_EQ(truckLog->lines, (Lines{"hit Wall Wall"}));
    EXPECT_EQ(wallLog->lines, (Lines{"hit Truck Player"}));
    // The wall moves towards the truck as the truck sees it, so z is negative. The bounds allow an
    // impact at between 2 and 15.
    EXPECT_GT(truckLog->lastHit.relativeVelocity.z, -15);
    EXPECT_LT(truckLog->lastHit.relativeVelocity.z, -2);
    EXPECT_LT(truck->transform().position().z, 40);
}

TEST(Truck, DisablingOrDestroyingItLeavesNoStaleVehicle) {
    TruckWorld w;
    w.Ground();
    GameObject* zone = w.Box("Zone", {0, 2, 0}, {30, 4, 30}, true);
    physics_test::EventLog* zoneLog = w.Log(zone);
    TruckController* truck = w.Truck();
    w.Seconds(1);
    ASSERT_EQ(zoneLog->lines, (Lines{"enter Truck"}));
    truck->setEnabled(false);
    // The native vehicle goes as soon as the component is disabled, not at the next step.
    EXPECT_EQ(truck->nativeVehicle(), nullptr);
    w.Seconds(1);
    truck->setEnabled(true);
    truck->controls.throttle = 1;
    w.Seconds(1);
    // Enabling it again builds a vehicle that can drive, with the controls set as usual.
    EXPECT_GT(truck->speedKmh(), 3);
    truck->gameObject().SetActive(false);
    w.Seconds(0.5);
    truck->gameObject().SetActive(true);
    w.Seconds(0.5);
    // Still six: coming back a second time must not add wheels to the old ones.
    EXPECT_EQ(truck->wheelCount(), 6);
    w.t->Destroy(&truck->gameObject());
    w.Seconds(1);
    // The disabling, the deactivation and the destruction together add one more enter and no exit.
    EXPECT_EQ(zoneLog->lines, (Lines{"enter Truck", "enter Truck"}));
    // The ground and the zone still exist, so they are not part of this count. It reaches 0 only
    // if the truck's body is gone.
    EXPECT_EQ(w.physics->bodyCount(), 0u);
}

namespace {

// What two runs are compared by. The fields are compared one at a time, so a failure tells which
// one differs.
struct Pose {
    Vec3 position;
    Quat rotation;
    float speed;
};

// A scripted drive with steering and braking over uneven road boxes.
Pose ScriptedDrive() {
    // A fresh world for each call, so a difference between two runs cannot come from leftover
    // state.
    TruckWorld w;
    CreateRoadBoxes(w.t.world(), nullptr,
                    {{0, 0, -10}, {0, 0.5f, 60}, {30, 1, 120}, {80, 0, 160}, {150, 0, 170}}, 12);
    TruckController* truck = w.Truck();
    truck->controls.throttle = 1;
    w.Seconds(4);
    truck->controls.steer = 0.4f;
    // The bends of the road are not followed exactly. The inputs are only meant to load steering,
    // engine and brakes in turn over 12 seconds.
    w.Seconds(3);
    truck->controls.steer = -0.2f;
    truck->controls.throttle = 0.5f;
    w.Seconds(3);
    truck->controls.brake = 0.7f;
    w.Seconds(2);
    return {truck->transform().position(), truck->transform().rotation(), truck->speedKmh()};
}

}  // namespace

// Compares bytes and not values, so even a difference in the last bit or between 0 and -0 fails.
// Anything that brings in real time, random numbers or an order that varies between runs would
// break this.
TEST(Truck, TheSameInputsGiveBitIdenticalPoses) {
    const Pose a = ScriptedDrive();
    const Pose b = ScriptedDrive();
    EXPECT_EQ(std::memcmp(&a.position, &b.position, sizeof a.position), 0);
    EXPECT_EQ(std::memcmp(&a.rotation, &b.rotation, sizeof a.rotation), 0);
    EXPECT_EQ(std::memcmp(&a.speed, &b.speed, sizeof a.speed), 0);
    // Two trucks that never moved would match as well, so the distance shows that the comparison
    // means something.
    EXPECT_GT(glm::length(a.position), 50);  // it did drive
}

TEST(Truck, EngineSoundFollowsTheVolumesItIsGiven) {
    struct Case {
        float idle, max;
    };
    // Includes silence and equal volumes, where the volume has no room to rise.
    for (Case c : {Case{0.3f, 1.0f}, Case{0, 0}, Case{0.5f, 0.5f}, Case{0.2f, 0.6f}}) {
        SCOPED_TRACE(::testing::Message() << c.idle << " " << c.max);
        TruckWorld w;
        w.Ground();
        TruckController* truck = w.Truck();
        truck->idleEngineSoundVolume = c.idle;
        truck->maxEngineSoundVolume = c.max;
        w.Seconds(1);
        EXPECT_FLOAT_EQ(truck->engineSoundVolume(), c.idle);
        EXPECT_FLOAT_EQ(truck->enginePitch(), 1);
        truck->controls.throttle = 1;
        w.Seconds(3);
        const float v = truck->engineSoundVolume();
        // The volume must stay between the two settings, whichever is larger.
        EXPECT_GE(v, std::min(c.idle, c.max));
        EXPECT_LE(v, std::max(c.idle, c.max));
        if (c.max > c.idle) {
            // At least 30 percent of the way up after three seconds of full throttle: with 0.2 and
            // 0.6 that is above 0.32.
            EXPECT_GT(v, c.idle + 0.3f * (c.max - c.idle));
        }
        // The pitch follows the engine and not the volume, so it rises even when both volumes are
        // 0.
        EXPECT_GT(truck->enginePitch(), 1.3f);
    }
}
