/*
 * Watches the driven truck in fixed steps and sets it back on the road when it cannot go on.
 * FixedUpdate hands the truck and road found by BeingDriven to Watch, which remembers the last
 * place on the road and times each kind of trouble. A timer that runs out takes the same way as
 * the player's request, TryRecover, which just starts the fade. Update then leads phase_ from
 * Darkening through PutBack to Lifting and back to None. Play is checked again right before the
 * move, since it can end during the fade.
 */
#include "game/level/TruckRecovery.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Widgets.h"
#include "engine/vehicle/TruckController.h"
#include "game/level/GameManager.h"
#include "game/level/LevelRoad.h"

namespace game {

using engine::Vec3;

namespace {

constexpr float kAskedToMove = 0.05f;   // throttle either way
constexpr float kFalling = 2;           // m/s down: a truck in the air on its way down
constexpr float kOnRoadHeight = 2.5f;   // above or below the asphalt still counts as on it
constexpr float kSetDownHeight = 0.3f;  // as at the spawn: the springs take it from there

// Both pointers are set in a value that BeingDriven returns; it gives an error otherwise.
struct InPlay {
    engine::TruckController* truck = nullptr;
    const LevelRoad* road = nullptr;
};

const LevelRoad* RoadOf(const GameManager& gm) {
    const LevelsInfo* level = gm.currentLevel();
    engine::GameObject* root = level ? level->level.get() : nullptr;
    return root ? root->GetComponent<LevelRoad>() : nullptr;
}

// A truck that is hidden, or whose controller is switched off, counts as no truck.
engine::TruckController* TruckOf(const GameManager& gm) {
    engine::GameObject* truck = gm.activetruck.get();
    if (!truck || !truck->activeInHierarchy()) return nullptr;
    auto* controller = truck->GetComponent<engine::TruckController>();
    return controller && controller->isActiveAndEnabled() ? controller : nullptr;
}

// The truck and road of a level the player is driving now, or why there is none: never before
// the countdown ends, while paused, in a cut-scene or behind another panel, or once it has ended.
engine::Result<InPlay> BeingDriven() {
    const GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->isActiveAndEnabled()) return engine::Error{"no gameplay scene"};
    // The first check that fails gives the reason, so a level that has ended says so even when it
    // is also paused.
    if (gm->isLevelCompleted || gm->isLevelFailed) return engine::Error{"a level that has ended"};
    if (!gm->isGameStarted) return engine::Error{"a level that has not started"};
    if (gm->isGamePaused) return engine::Error{"a paused level"};
    if (gm->isFuel) return engine::Error{"the finish cut-scene"};
    if (const engine::GameObject* panel = gm->gamePlayPanel.get(); panel && !panel->activeSelf())
        return engine::Error{"the driving panel hidden"};
    InPlay in{TruckOf(*gm), RoadOf(*gm)};
    if (!in.road) return engine::Error{"no level with a road"};
    if (!in.truck) return engine::Error{"no truck on the road"};
    return in;
}

}  // namespace

void TruckRecovery::Recover() {
    (void)TryRecover();
}

engine::Status TruckRecovery::TryRecover() {
    const auto in = BeingDriven();
    if (!in) return engine::Error{in.error()};
    // A request during a fade still returns Ok but does not start the fade again.
    if (phase_ == Phase::None) {
        phase_ = Phase::Darkening;
        fadeFor_ = 0;
        ShowFade(0);
        ResetWatch();
    }
    return engine::Ok();
}

// Clearing anchored_ makes the next Watch take a fresh starting point. returnAt_ is kept, as
// PutBack still needs it.
void TruckRecovery::ResetWatch() {
    stuckFor_ = overturnedFor_ = strandedFor_ = offRoadFor_ = 0;
    anchored_ = false;
}

void TruckRecovery::FixedUpdate() {
    const auto in = BeingDriven();
    // Any break in play, such as a pause, starts the timers from zero again, and they stay there
    // during a recovery.
    if (!in || recovering()) return ResetWatch();
    Watch(*in->truck, *in->road, engine::Time::fixedDeltaTime());
}

void TruckRecovery::Watch(engine::TruckController& truck, const LevelRoad& level, float dt) {
    const RoadLine& road = level.road;
    const Vec3 at = truck.transform().position();
    const float along = road.Project(at);
    const float off = road.DistanceTo(at);
    const float roadY = road.PointAt(along).y;
    // The height test keeps a truck that has dropped below the road, yet is still within its
    // width, from moving the return point along.
    if (off <= level.roadWidth / 2 && std::fabs(at.y - roadY) <= kOnRoadHeight) returnAt_ = along;

    // stuck: the driver asks to go and it stays put, from where it was when asked
    const Vec3 ground{at.x, 0, at.z};
    const bool asked = truck.controlSwitch && std::fabs(truck.controls.throttle) > kAskedToMove;
    // The anchor moves on each time the truck gets more than stuckMetres away, so creeping forward
    // is not stuck, but rocking to and fro within 1.5 m for 4 s is. Letting go of the throttle
    // starts the count again.
    if (!asked || !anchored_ || glm::length(ground - stuckFrom_) > stuckMetres) {
        stuckFrom_ = ground;
        anchored_ = true;
        stuckFor_ = 0;
    } else {
        stuckFor_ += dt;
    }
    // Below zero means tipped by more than 90 degrees. As with the timers below, one step without
    // the condition sets it back to 0.
    overturnedFor_ = truck.transform().up().y < 0 ? overturnedFor_ + dt : 0;
    const engine::Rigidbody* body = truck.body();
    const bool falling = body && body->velocity().y < -kFalling;
    const bool stranded = truck.wheelCount() > 0 && truck.wheelsOnGround() == 0 && !falling;
    strandedFor_ = stranded ? strandedFor_ + dt : 0;
    offRoadFor_ = off > offRoadMetres ? offRoadFor_ + dt : 0;

    // Needs no timer: with the road at a height of 10, anything under -30 recovers at once.
    const bool fallen = at.y < roadY - fallenMetres;
    if (fallen || stuckFor_ >= stuckSeconds || overturnedFor_ >= overturnedSeconds ||
        strandedFor_ >= strandedSeconds || offRoadFor_ >= offRoadSeconds)
        Recover();
}

void TruckRecovery::Update() {
    if (phase_ == Phase::None) return;
    fadeFor_ += engine::Time::deltaTime();
    // With 0.3 s each way the screen is half dark after 0.15 s. A fade time of zero counts as
    // finished, which also avoids dividing by it.
    const float share = fadeSeconds > 0 ? std::min(fadeFor_ / fadeSeconds, 1.0f) : 1.0f;
    if (phase_ == Phase::Darkening) {
        ShowFade(share);
        if (share < 1) return;
        // Runs after the fade has been set to full black, so the jump is hidden. Lifting follows
        // even if PutBack leaves the truck alone, or the screen would stay dark.
        PutBack();
        phase_ = Phase::Lifting;
        fadeFor_ = 0;
        return;
    }
    ShowFade(1 - share);
    if (share < 1) return;
    phase_ = Phase::None;
    if (engine::Image* image = fade.get()) image->gameObject().SetActive(false);
}

void TruckRecovery::ShowFade(float alpha) {
    engine::Image* image = fade.get();
    if (!image) return;
    image->color = {0, 0, 0, alpha};
    image->gameObject().SetActive(true);
}

void TruckRecovery::PutBack() {
    // an ending reached while it went dark (the water, the clock) keeps the truck where it is
    const auto in = BeingDriven();
    if (!in) return;
    engine::TruckController& truck = *in->truck;
    const LevelRoad& level = *in->road;
    // returnAt_ is -1 until the truck has been seen on the road; the spawn point stands in then.
    // The clamp keeps the result on the line.
    const float s = std::clamp(returnAt_ >= 0 ? returnAt_ : level.spawnAt, 0.0f, level.road.length());
    truck.transform().setPosition(level.road.PointAt(s) + Vec3{0, kSetDownHeight, 0});
    truck.transform().setEulerAngles({0, level.road.YawAt(s), 0});
    // Without this the truck would carry its old fall or spin into the new pose.
    if (engine::Rigidbody* body = truck.body()) {
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
    }
    truck.controls = {};
    truck.ResetWheels();
    returnAt_ = s;
    ResetWatch();
    engine::Debug::Log("truck recovered to the road at " + std::to_string(static_cast<int>(s)) + " m");
}

const engine::MethodTable& TruckRecovery::methods() const {
    static const auto table = engine::MethodTable::Of<TruckRecovery>({{"Recover", &TruckRecovery::Recover}});
    return table;
}

// Ok means a recovery has begun or was under way, not that the truck is back; RecoveryDone tells
// that.
engine::Status RecoverDrivenTruck(engine::World& world) {
    auto* recovery = world.FindObjectOfType<TruckRecovery>();
    if (!recovery || !recovery->isActiveAndEnabled()) return engine::Error{"no gameplay scene"};
    return recovery->TryRecover();
}

bool RecoveryDone(engine::World& world) {
    const auto* recovery = world.FindObjectOfType<TruckRecovery>();
    return !recovery || !recovery->isActiveAndEnabled() || !recovery->recovering();
}

// Does not go through BeingDriven, so it also answers while the level is paused or has ended.
engine::Result<float> DrivenTruckOffRoad(engine::World&) {
    const GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->isActiveAndEnabled()) return engine::Error{"no gameplay scene"};
    const LevelRoad* road = RoadOf(*gm);
    if (!road) return engine::Error{"no level with a road"};
    const engine::GameObject* truck = gm->activetruck.get();
    if (!truck || !truck->activeInHierarchy()) return engine::Error{"no truck on the road"};
    return road->road.DistanceTo(truck->transform().position());
}

}  // namespace game
