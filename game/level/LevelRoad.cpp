/*
 * Puts the active truck on autopilot along the current level's road and measures how far it has
 * come. StartDriveToFinish checks through TruckOnRoad that there is a level and a truck, then
 * hands over to DriveToFinish; FixedUpdate switches the pilot off when the level is completed or
 * failed. Distances are metres along the road line, so `spawnAt`, `finishAt` and the projected
 * truck position can be compared directly.
 */
#include "game/level/LevelRoad.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/vehicle/Autopilot.h"
#include "game/level/GameManager.h"

namespace game {

using engine::GameObject;
using engine::World;

namespace {

constexpr float kPathPastFinish = 15;  // the autopilot drives on through the finish

}  // namespace

// Null until a truck is active and DriveToFinish has given it a pilot, unless it already carried
// one.
engine::Autopilot* LevelRoad::autopilot() const {
    GameManager* gm = GameManager::instance.get();
    GameObject* truck = gm ? gm->activetruck.get() : nullptr;
    return truck ? truck->GetComponent<engine::Autopilot>() : nullptr;
}

void LevelRoad::DriveToFinish() {
    GameManager* gm = GameManager::instance.get();
    GameObject* truck = gm ? gm->activetruck.get() : nullptr;
    if (!truck) return;
    // A pilot already on the truck is reused, so repeated calls do not stack components.
    auto* pilot = truck->GetComponent<engine::Autopilot>();
    if (!pilot) pilot = truck->AddComponent<engine::Autopilot>();
    pilot->cruiseSpeedKmh = cruiseSpeedKmh;
    // from where the truck stands, so a truck already under way is not sent back
    const float from = std::max(spawnAt, road.Project(truck->transform().position()));
    // The path stops at the road's own end if that comes first: with the finish at 500, a road of
    // 510 gives a path to 510 and a road of 600 one to 515.
    pilot->SetPath(road.Slice(from, std::min(finishAt + kPathPastFinish, road.length())));
    pilot->setEnabled(true);
}

void LevelRoad::FixedUpdate() {
    // an ended level takes the truck from the autopilot, which would release its brakes
    GameManager* gm = GameManager::instance.get();
    if (gm && (gm->isLevelCompleted || gm->isLevelFailed))
        if (engine::Autopilot* pilot = autopilot(); pilot && pilot->enabled()) pilot->setEnabled(false);
}

const engine::MethodTable& LevelRoad::methods() const {
    static const auto table =
        engine::MethodTable::Of<LevelRoad>({{"DriveToFinish", &LevelRoad::DriveToFinish}});
    return table;
}

engine::Status StartDriveToFinish(World& world) {
    GameManager* gm = GameManager::instance.get();
    // Tested before the truck lookup, so an ended level is reported as such even when its truck is
    // gone.
    if (gm && gm->isActiveAndEnabled() && (gm->isLevelCompleted || gm->isLevelFailed))
        return engine::Error{"a level that has ended"};
    const engine::Result<RoadPosition> on = TruckOnRoad(world);
    if (!on) return engine::Error{on.error()};
    on->road->DriveToFinish();
    return engine::Ok();
}

float RoadPosition::distanceToFinish() const {
    return std::max(0.0f, road->finishAt - along);
}

float RoadPosition::driven() const {
    const float span = road->finishAt - road->spawnAt;
    // Guards the division: a finish at or before the spawn counts as fully driven. Otherwise, with
    // the spawn at 20 and the finish at 520, a truck at 145 has driven 125 / 500 = 0.25.
    if (span <= 0) return 1;
    return std::clamp((along - road->spawnAt) / span, 0.0f, 1.0f);
}

engine::Result<RoadPosition> TruckOnRoad(World&) {
    GameManager* gm = GameManager::instance.get();
    // The checks run from scene to level to truck, so the error names the first link that is
    // absent.
    if (!gm || !gm->isActiveAndEnabled()) return engine::Error{"no gameplay scene"};
    const LevelsInfo* level = gm->currentLevel();
    GameObject* root = level ? level->level.get() : nullptr;
    LevelRoad* road = root ? root->GetComponent<LevelRoad>() : nullptr;
    if (!road) return engine::Error{"no level with a road"};
    GameObject* truck = gm->activetruck.get();
    if (!truck || !truck->activeInHierarchy())
        return engine::Error{"no truck on the road (the objective's OK button spawns it)"};
    return RoadPosition{road, road->road.Project(truck->transform().position())};
}

bool DriveFinished(World&) {
    GameManager* gm = GameManager::instance.get();
    // A vanished or disabled manager counts as finished, so whoever waits on this does not wait
    // for ever.
    return !gm || !gm->isActiveAndEnabled() || gm->isLevelCompleted || gm->isLevelFailed;
}

}  // namespace game
