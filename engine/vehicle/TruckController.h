#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/DriveControls.h"
#include "engine/core/Math.h"

class btRaycastVehicle;

namespace engine {

class Rigidbody;

// Drives a truck. The game sets the control switch and the engine sound volumes; whoever drives
// (the player's input, the autopilot, the level holding the brakes) writes `controls`, whose
// throttle and steering apply only while the control switch is on.
//
// A raycast vehicle on the object's Rigidbody (added when missing): six wheels on three axles, the
// front pair steered, the rear four driven, automatic gears. The object's origin is the centre of
// mass and, at rest, sits on the ground; wheel mounts are given relative to it. The chassis shape
// is the colliders of the object and its children; with none, a box over the wheels is added.
class TruckController : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(TruckController);
    bool controlSwitch = false;
    DriveControls controls;
    float idleEngineSoundVolume = 0.3f;
    float maxEngineSoundVolume = 1.0f;

    // Drive.
    float mass = 6000;             // kg
    float engineForce = 32000;     // N at the wheels in first gear
    float brakeForce = 45000;      // N, all wheels
    float handbrakeForce = 40000;  // N, rear wheels
    float topSpeedKmh = 90;
    float reverseTopSpeedKmh = 20;
    int gearCount = 6;
    float idleRpm = 700;
    float maxRpm = 2400;
    float dragCoefficient = 2.5f;      // N per (m/s)^2
    float rollingResistance = 0.012f;  // share of the weight

    // Steering: the reachable angle narrows from maxSteerAngle at rest to highSpeedSteerAngle at top speed.
    float maxSteerAngle = 35;       // degrees
    float highSpeedSteerAngle = 8;  // degrees
    float steerSpeed = 2.5f;        // full locks per second towards the input
    float steerReturnSpeed = 3.5f;  // full locks per second back to centre

    // Wheels and suspension.
    float wheelRadius = 0.5f;
    float trackWidth = 2.3f;  // between left and right wheel centres
    float frontAxleZ = 2.4f;
    float middleAxleZ = -1.2f;
    float rearAxleZ = -2.4f;
    float wheelMountHeight = 0.86f;     // suspension top above the origin
    float suspensionRestLength = 0.5f;  // a wheel leaves the ground beyond it
    float suspensionTravel = 0.3f;      // m of compression
    float suspensionStiffness = 12;     // per unit of the truck's mass: 0.14 m of sag at rest
    float suspensionDamping = 0.6f;     // share of critical damping
    float tyreGrip = 2.5f;
    float rollInfluence = 0.05f;  // 0: side forces never roll the truck

    // Readouts.
    float speedKmh() const;             // always >= 0
    float forwardSpeed() const;         // m/s along the truck's forward axis, negative in reverse
    int gear() const { return gear_; }  // -1 reverse, 1..gearCount
    float engineRpm() const { return rpm_; }
    // Between the idle and maximum volumes, following the engine speed.
    float engineSoundVolume() const;
    float enginePitch() const;  // 1 at idle, 2 at the maximum engine speed
    float steerAngle() const;   // degrees of the front wheels, positive to the right
    float steerLimit() const;   // degrees reachable at the current speed
    float wheelbase() const;    // front axle to the middle of the rear axles
    int wheelCount() const;     // 6 once driving, 0 before
    int wheelsOnGround() const;
    Vec3 wheelPosition(int index) const;  // front left, front right, middle left, ... rear right

    // Back to standing still on its wheels after being moved by hand: springs at rest, wheels not
    // turning, steering centred, first gear at idle. The body's own motion is the mover's to stop.
    void ResetWheels();

    Rigidbody* body() const;
    btRaycastVehicle* nativeVehicle() const;  // null until the first fixed step on a simulated body

    TruckController();
    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~TruckController() override;

private:
    struct Vehicle;
    bool EnsureVehicle();
    void DropVehicle();
    void Drive(float dt);
    float GearTopSpeed(int gear) const;
    float RpmShare() const;  // 0 at idle, 1 at the maximum engine speed

    std::unique_ptr<Vehicle> vehicle_;
    Ref<Rigidbody> body_;
    float steer_ = 0;  // -1 .. 1 of the current limit
    float rpm_ = 0;
    int gear_ = 1;
    float lastBrake_ = 0, lastHandbrake_ = 0;
};

}  // namespace engine
