#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Result.h"
#include "game/level/RoadLine.h"

namespace engine {
class World;
class Autopilot;
}  // namespace engine

namespace game {

// On every level's root: the road the autopilot follows, from the spawn to past the finish, in
// world space. Drives the active truck when asked and lets go when the level ends.
class LevelRoad : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(LevelRoad);
    RoadLine road;
    float spawnAt = 0;
    float finishAt = 0;
    float cruiseSpeedKmh = 60;
    float roadWidth = 12;  // metres of asphalt across

    // Puts the autopilot on the active truck, from where it stands to the finish.
    void DriveToFinish();
    engine::Autopilot* autopilot() const;

    void FixedUpdate() override;
    const engine::MethodTable& methods() const override;
};

// The autopilot on the driven truck towards the current level's finish; an error saying why when
// no level is being driven. What the scenario runner and the autoplay bot drive with.
engine::Status StartDriveToFinish(engine::World& world);
// The current level's road and the truck on it: what the drive's read-outs and the scenario's
// checks measure; an error saying why when no truck is on a level's road.
struct RoadPosition {
    LevelRoad* road = nullptr;
    float along = 0;  // the truck's distance along the road

    // Metres along the road to the finish, 0 past it.
    float distanceToFinish() const;
    // The share of the road from the spawn to the finish driven, 0 .. 1.
    float driven() const;
};
engine::Result<RoadPosition> TruckOnRoad(engine::World& world);

// The level that StartDriveToFinish began has ended (or the scene is gone).
bool DriveFinished(engine::World& world);

}  // namespace game
