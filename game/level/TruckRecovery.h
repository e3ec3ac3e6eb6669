#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Result.h"

namespace engine {
class World;
class Image;
class TruckController;
}  // namespace engine

namespace game {

class GameManager;
class LevelRoad;

// On the level controller: a driven truck that is stuck, on its roof, somewhere it cannot drive
// out of, or far off the road is put back where it last was on the road, facing along it and at
// rest, behind a short dark fade. The player can ask for the same. Recovery costs time, not money:
// the clock and the fuel run on. A level that has ended keeps its truck where it is.
class TruckRecovery : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(TruckRecovery);
    engine::Ref<engine::Image> fade;  // full-screen, switched on only while it fades

    float stuckSeconds = 4;
    float stuckMetres = 1.5f;  // asked to move and still within this of where it was
    float overturnedSeconds = 2;
    float strandedSeconds = 4;  // no wheel on the ground and not falling
    float offRoadMetres = 40;
    float offRoadSeconds = 5;
    float fallenMetres = 40;   // below the road: it will not come back up by itself
    float fadeSeconds = 0.3f;  // each way

    // The player's wish (a key, the on-screen button): heard while the level is being driven.
    void Recover();
    // As Recover, with the reason when the level is not being driven.
    engine::Status TryRecover();
    bool recovering() const { return phase_ != Phase::None; }
    // Where along the road the truck would go back to now.
    float returnAt() const { return returnAt_; }

    void FixedUpdate() override;
    void Update() override;
    const engine::MethodTable& methods() const override;

private:
    enum class Phase { None, Darkening, Lifting };
    void Watch(engine::TruckController& truck, const LevelRoad& road, float dt);
    void PutBack();
    void ShowFade(float alpha);
    void ResetWatch();

    Phase phase_ = Phase::None;
    float fadeFor_ = 0;
    float returnAt_ = -1;              // unknown until the truck is first seen on the road
    engine::Vec3 stuckFrom_{0, 0, 0};  // on the ground, where the driver last got it moving
    bool anchored_ = false;
    float stuckFor_ = 0, overturnedFor_ = 0, strandedFor_ = 0, offRoadFor_ = 0;
};

// The driven truck of the gameplay scene put back on the road, as the player's key does; an error
// saying why when no level is being driven.
engine::Status RecoverDrivenTruck(engine::World& world);
// No recovery under way (or no gameplay scene to have one).
bool RecoveryDone(engine::World& world);
// How far the driven truck's centre is from the current level's road centre line, horizontally;
// an error when there is no truck on a level with a road.
engine::Result<float> DrivenTruckOffRoad(engine::World& world);

}  // namespace game
