/*
 * Turns the driver's controls into steering angles, brake limits and engine forces on a Bullet
 * raycast vehicle, once per fixed step. FixedUpdate first makes sure a native vehicle stands on
 * the current physics body, building a new one when the body or system changed, and only then lets
 * Drive work on it. The native objects are owned together and dropped on disable, on destroy or
 * when the body is no longer simulated. Steering, gear and engine speed live outside them, so they
 * carry over a rebuild.
 */
#include "engine/vehicle/TruckController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
constexpr int kWheels = 6;
constexpr float kFirstGearShare = 0.18f;               // first gear tops out at this share of the top speed
// With six gears each is about 1.41 times as fast as the one below, so an upshift at 0.92 lands
// near 0.65 in the next gear, well above the downshift share.
constexpr float kUpshift = 0.92f, kDownshift = 0.45f;  // engine speed shares; the gap stops hunting

// EnsureVehicle adds the wheels axle by axle from the front, so 0 and 1 are the front pair and 2
// to 5 the rear four. The handbrake uses the same split.
bool IsDriven(int wheel) {
    return wheel >= 2;
}

// Returns `to` itself once it is within one step, so the value settles there without swinging
// around it.
float MoveTowards(float from, float to, float maxStep) {
    if (std::fabs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

// Wheel rays see every solid collider but the truck's own; triggers are not in the world.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(PhysicsSystem& system, Rigidbody& self) : system_(system), self_(&self) {}

    // Bullet takes null as a wheel hanging free and any other pointer as ground contact.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const Vec3 origin = FromBt(from), span = FromBt(to - from);
        const float length = glm::length(span);
        RaycastHit hit;
        if (!system_.Raycast(origin, span, length, &hit, self_.get())) return nullptr;
        result.m_hitPointInWorld = ToBt(hit.point);
        result.m_hitNormalInWorld = ToBt(hit.normal);
        // Bullet wants the share of the ray, not metres: a hit 0.86 m down a 1 m ray gives 0.86,
        // from which it works out the spring length.
        result.m_distFraction = hit.distance / length;
        return hit.collider;
    }

private:
    PhysicsSystem& system_;
    Ref<Rigidbody> self_;
};

}  // namespace

// Members are destroyed in reverse order, so the vehicle goes before the raycaster it points to.
// `system` and `body` are not owned; EnsureVehicle compares them to notice a change.
struct TruckController::Vehicle {
    PhysicsSystem* system = nullptr;
    btRigidBody* body = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

// Defined here because the header only declares Vehicle, and unique_ptr needs the whole type to
// destroy it.
TruckController::TruckController() = default;
TruckController::~TruckController() {
    DropVehicle();
}

void TruckController::Awake() {
    Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    if (!rb) rb = gameObject().AddComponent<Rigidbody>();
    rb->mass = mass;
    body_ = Ref<Rigidbody>(rb);
    rpm_ = idleRpm;
    if (!gameObject().GetComponentInChildren<Collider>(true)) {
        // Clear of the ground by the wheel radius, as long as the wheelbase and a bit.
        auto* box = gameObject().AddComponent<BoxCollider>();
        // The default sizes give a box 2.5 m wide, 1.6 m high and 7.8 m long, reaching from 0.5 m
        // to 2.1 m above the origin.
        box->size = Vec3(trackWidth + 0.2f, 1.6f, frontAxleZ - rearAxleZ + 2 * wheelRadius + 2);
        box->center = Vec3(0, wheelRadius + 0.8f, (frontAxleZ + rearAxleZ) * 0.5f);
    }
}

Rigidbody* TruckController::body() const {
    return body_.get();
}

btRaycastVehicle* TruckController::nativeVehicle() const {
    return vehicle_ ? vehicle_->vehicle.get() : nullptr;
}

void TruckController::OnDisable() {
    DropVehicle();
}
void TruckController::OnDestroy() {
    DropVehicle();
}

// Does nothing when no vehicle is built, so the several callers need not check. The action must
// leave the system before the vehicle is freed, or the simulation would step a dangling pointer.
void TruckController::DropVehicle() {
    if (!vehicle_) return;
    // The system may have dropped the action already (its body left the simulation).
    if (PhysicsSystem* sys = world().GetSystem<PhysicsSystem>()) sys->RemoveAction(vehicle_->vehicle.get());
    vehicle_.reset();
}

// True means vehicle_ is registered on the current body; false leaves it null, and FixedUpdate
// skips the step and tries again on the next one.
bool TruckController::EnsureVehicle() {
    PhysicsSystem* sys = world().GetSystem<PhysicsSystem>();
    Rigidbody* rb = body_.get();
    if (!sys || !rb || !rb->isActiveAndEnabled()) {
        DropVehicle();
        return false;
    }
    rb->mass = mass;
    btRigidBody* chassis = sys->NativeBody(*rb);
    if (!chassis) {
        DropVehicle();
        return false;
    }
    if (vehicle_ && vehicle_->body == chassis && vehicle_->system == sys &&
        sys->HasAction(vehicle_->vehicle.get()))
        return true;
    DropVehicle();

    // Tuning and wheel geometry are copied into the native vehicle below, so later edits to those
    // fields show only after the next build.
    auto v = std::make_unique<Vehicle>();
    v->system = sys;
    v->body = chassis;
    v->raycaster = std::make_unique<WheelRaycaster>(*sys, *rb);
    btRaycastVehicle::btVehicleTuning tuning;
    const float k = std::max(suspensionStiffness, 0.1f);
    // Critical damping of the truck bouncing on all six springs, shared by the wheels.
    const float critical = 2 * std::sqrt(k * kWheels) / kWheels;
    // For a stiffness of 12, critical is about 2.83, giving 1.70 for compression and 2.55 for
    // rebound.
    tuning.m_suspensionStiffness = k;
    tuning.m_suspensionCompression = suspensionDamping * critical;
    tuning.m_suspensionDamping = suspensionDamping * critical * 1.5f;
    tuning.m_maxSuspensionTravelCm = suspensionTravel * 100;
    tuning.m_frictionSlip = tyreGrip;
    tuning.m_maxSuspensionForce = mass * kGravity * 4;
    v->vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, v->raycaster.get());
    // Axis numbers for right, up and forward: X, Y and Z. Drive reads the forward axis from basis
    // column 2 to match.
    v->vehicle->setCoordinateSystem(0, 1, 2);
    const float axles[3] = {frontAxleZ, middleAxleZ, rearAxleZ};
    for (int axle = 0; axle < 3; ++axle)
        for (float side : {-1.0f, 1.0f}) {
            // The reference points into Bullet's growing wheel array, so it must not be kept past
            // the next addWheel.
            btWheelInfo& w = v->vehicle->addWheel(
                btVector3(side * trackWidth * 0.5f, wheelMountHeight, axles[axle]), btVector3(0, -1, 0),
                btVector3(-1, 0, 0), suspensionRestLength, wheelRadius, tuning, axle == 0);
            w.m_rollInfluence = rollInfluence;
        }
    v->vehicle->resetSuspension();
    chassis->setSleepingThresholds(0.3f, 0.3f);
    if (!sys->AddAction(*rb, v->vehicle.get())) return false;
    vehicle_ = std::move(v);
    return true;
}

void TruckController::FixedUpdate() {
    if (!EnsureVehicle()) return;
    Drive(Time::fixedDeltaTime());
}

// Gears are spaced by a constant ratio. With six gears and 90 km/h, first tops out at 4.5 m/s,
// second at about 6.3 and sixth at 25. Anything below 1 means reverse, and a single gear returns
// early because n - 1 would divide by zero.
float TruckController::GearTopSpeed(int g) const {
    const float top = std::max(topSpeedKmh, 1.0f) / 3.6f;
    if (g < 1) return std::max(reverseTopSpeedKmh, 1.0f) / 3.6f;
    const int n = std::max(gearCount, 1);
    if (n == 1) return top;
    return top * std::pow(kFirstGearShare, float(n - std::min(g, n)) / float(n - 1));
}

// Needs a vehicle from EnsureVehicle, as it is used unchecked.
void TruckController::Drive(float dt) {
    btRaycastVehicle& v = *vehicle_->vehicle;
    btRigidBody& b = *vehicle_->body;
    const float throttle = controlSwitch ? std::clamp(controls.throttle, -1.0f, 1.0f) : 0.0f;
    const float steerIn = controlSwitch ? std::clamp(controls.steer, -1.0f, 1.0f) : 0.0f;
    const float brake = std::clamp(controls.brake, 0.0f, 1.0f);
    const float hand = std::clamp(controls.handbrake, 0.0f, 1.0f);
    const btVector3 velocity = b.getLinearVelocity();
    const float speed = velocity.dot(b.getWorldTransform().getBasis().getColumn(2));
    const float top = std::max(topSpeedKmh, 1.0f) / 3.6f;
    const float reverseTop = std::max(reverseTopSpeedKmh, 1.0f) / 3.6f;

    // Steering eases towards the input, and faster back towards the centre.
    const bool easingBack = std::fabs(steerIn) < std::fabs(steer_) || steerIn * steer_ < 0;
    steer_ = MoveTowards(steer_, steerIn, (easingBack ? steerReturnSpeed : steerSpeed) * dt);
    const float angle = glm::radians(steerAngle());
    v.setSteeringValue(angle, 0);
    v.setSteeringValue(angle, 1);

    // Throttle against the motion brakes first, then drives the other way.
    float drive = 0, pedal = brake;
    // Full reverse throttle at 10 m/s gives pedal 1 and no drive; once speed is down to 0.5 m/s it
    // becomes drive -1.
    if (throttle > 0) {
        if (speed < -0.5f)
            pedal = std::max(pedal, throttle);
        else
            drive = throttle;
    } else if (throttle < 0) {
        if (speed > 0.5f)
            pedal = std::max(pedal, -throttle);
        else
            drive = throttle;
    }

    if (drive < 0)
        gear_ = -1;
    else if (gear_ < 1 && (drive > 0 || speed > 0.5f))
        gear_ = 1;
    // Shifts at most one gear per step; the final min brings the gear back in range if gearCount
    // was lowered.
    if (gear_ >= 1) {
        const int n = std::max(gearCount, 1);
        if (gear_ < n && std::fabs(speed) / GearTopSpeed(gear_) > kUpshift)
            ++gear_;
        else if (gear_ > 1 && std::fabs(speed) / GearTopSpeed(gear_) < kDownshift)
            --gear_;
        gear_ = std::min(gear_, n);
    }

    float force = 0;
    if (drive > 0) {
        const float share = speed / GearTopSpeed(gear_);
        // Full force up to a share of 0.92, the upshift point, then fading to none at 1.05. The
        // governor likewise fades over the last 4% of the top speed, from 24 to 25 m/s at 90 km/h.
        const float limiter = std::clamp((1.05f - share) / 0.13f, 0.0f, 1.0f);
        const float governor = std::clamp((top - speed) / (0.04f * top), 0.0f, 1.0f);
        // Force falls as the gear gets faster: 32000 N in first becomes 5760 N in sixth.
        force = drive * engineForce * (GearTopSpeed(1) / GearTopSpeed(gear_)) * limiter * governor;
    } else if (drive < 0) {
        const float governor = std::clamp((reverseTop + speed) / (0.1f * reverseTop), 0.0f, 1.0f);
        force = drive * engineForce * 0.6f * governor;
    }

    // Brakes are impulse limits per wheel per step; a braked wheel takes no engine force.
    const bool moving = std::fabs(speed) > 0.3f || b.getAngularVelocity().length() > 0.3f;
    float idle = 0;
    // With the controls released, a rolling truck feels about 706 N of rolling resistance, while a
    // standing one is held by half the brake force.
    if (drive == 0 && pedal == 0 && hand == 0)
        idle = (moving ? rollingResistance * mass * kGravity : 0.5f * brakeForce) / kWheels * dt;
    const float footBrake = pedal * brakeForce / kWheels * dt;
    const float handBrake = hand * handbrakeForce / 4 * dt;
    for (int i = 0; i < kWheels; ++i) {
        const float wheelBrake = footBrake + idle + (IsDriven(i) ? handBrake : 0.0f);
        v.setBrake(wheelBrake, i);
        // Bullet ignores the brake on a wheel that has engine force, so the force must be zero for
        // the brake to bite.
        v.applyEngineForce(IsDriven(i) && wheelBrake == 0 ? force / 4 : 0.0f, i);
    }

    const float air = velocity.length();
    if (air > 0.01f) b.applyCentralForce(-velocity * (air * dragCoefficient));

    // A sleeping body ignores forces, so driving or easing off a brake wakes it. A brake held
    // steady does not, which lets a parked truck fall asleep.
    if (drive != 0 || brake < lastBrake_ || hand < lastHandbrake_) b.activate(true);
    lastBrake_ = brake;
    lastHandbrake_ = hand;

    // Engine speed follows the wheels in gear; a slipping clutch lets it rise with the throttle.
    float target = idleRpm;
    if (gear_ >= 1)
        target = std::max(target, std::fabs(speed) / GearTopSpeed(gear_) * maxRpm);
    else
        target = std::max(target, std::fabs(speed) / reverseTop * maxRpm * 0.8f);
    // Full throttle at a standstill aims for 1320 rpm, 0.55 of the maximum.
    if (drive != 0) target = std::max(target, idleRpm + (0.55f * maxRpm - idleRpm) * std::fabs(drive));
    target = std::min(target, maxRpm * 1.05f);
    rpm_ += (target - rpm_) * (1 - std::exp(-6 * dt));
}

void TruckController::ResetWheels() {
    steer_ = 0;
    rpm_ = idleRpm;
    gear_ = 1;
    lastBrake_ = lastHandbrake_ = 0;
    if (!vehicle_) return;
    btRaycastVehicle& v = *vehicle_->vehicle;
    v.resetSuspension();
    for (int i = 0; i < v.getNumWheels(); ++i) {
        btWheelInfo& w = v.getWheelInfo(i);
        w.m_rotation = 0;
        w.m_deltaRotation = 0;
        w.m_engineForce = 0;
        w.m_steering = 0;
        w.m_skidInfo = 1;
        // False takes the chassis pose from the body itself, not from its interpolated motion
        // state, so the wheels land where it was just moved.
        v.updateWheelTransform(i, false);
    }
}

float TruckController::forwardSpeed() const {
    Rigidbody* rb = body_.get();
    if (!rb) return 0;
    return glm::dot(rb->velocity(), rb->rotation() * kForward);
}

float TruckController::speedKmh() const {
    return std::fabs(forwardSpeed()) * 3.6f;
}

// Clamped because rpm_ may run up to 5% past maxRpm; an empty or reversed range gives 0.
float TruckController::RpmShare() const {
    const float range = maxRpm - idleRpm;
    return range > 0 ? std::clamp((rpm_ - idleRpm) / range, 0.0f, 1.0f) : 0.0f;
}

float TruckController::engineSoundVolume() const {
    return idleEngineSoundVolume + (maxEngineSoundVolume - idleEngineSoundVolume) * RpmShare();
}

float TruckController::enginePitch() const {
    return 1 + RpmShare();
}

// Falls in a straight line with speed in either direction: 35 degrees at rest, 21.5 at 45 km/h, 8
// from 90 km/h up.
float TruckController::steerLimit() const {
    const float share =
        std::clamp(std::fabs(forwardSpeed()) / (std::max(topSpeedKmh, 1.0f) / 3.6f), 0.0f, 1.0f);
    return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * share;
}

float TruckController::steerAngle() const {
    return steer_ * steerLimit();
}

float TruckController::wheelbase() const {
    return frontAxleZ - (middleAxleZ + rearAxleZ) * 0.5f;
}

int TruckController::wheelCount() const {
    return vehicle_ ? vehicle_->vehicle->getNumWheels() : 0;
}

int TruckController::wheelsOnGround() const {
    if (!vehicle_) return 0;
    int n = 0;
    for (int i = 0; i < vehicle_->vehicle->getNumWheels(); ++i)
        if (vehicle_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
    return n;
}

Vec3 TruckController::wheelPosition(int index) const {
    if (!vehicle_ || index < 0 || index >= vehicle_->vehicle->getNumWheels()) return transform().position();
    const btWheelInfo& w = vehicle_->vehicle->getWheelInfo(index);
    const btTransform& chassis = vehicle_->body->getWorldTransform();
    const btVector3 down = chassis.getBasis() * w.m_wheelDirectionCS;
    return FromBt(chassis(w.m_chassisConnectionPointCS) + down * w.m_raycastInfo.m_suspensionLength);
}

}  // namespace engine
