#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/scenes/LevelCatalogue.h"
#include "game/scenes/RoadLine.h"
#include "game/scenes/TruckCatalogue.h"

namespace engine {
class World;
class Autopilot;
}  // namespace engine

namespace game {

// What the gameplay scene is built from: content/levels.json and content/trucks.json.
struct GamePlayContent {
    std::vector<LevelSpec> levels;
    std::vector<TruckSpec> trucks;
    std::vector<CargoPiece> cargo;
};

// Reads both content files; throws a ContentError (one line naming the file, the entry and the
// problem) for the first fault found.
GamePlayContent LoadGamePlayContent();

// Builds the "Game Play" scene: one level controller wired to every level, truck, panel and camera.
void BuildGamePlay(engine::World& world, const GamePlayContent& content);
// The same from the content files. A broken file throws before any object is made, so the
// scene never opens half-built.
void BuildGamePlay(engine::World& world);

// On every level's root: the road the autopilot follows, from the spawn to past the finish, in
// world space. Drives the active truck when asked and lets go when the level ends.
class LevelRoad : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(LevelRoad);
    RoadLine road;
    float spawnAt = 0;
    float finishAt = 0;
    float cruiseSpeedKmh = 60;

    // Puts the autopilot on the active truck, from where it stands to the finish.
    void DriveToFinish();
    engine::Autopilot* autopilot() const;

    void FixedUpdate() override;
    const engine::MethodTable& methods() const override;
};

// The autopilot on the driven truck towards the current level's finish; false and the reason when
// no level is being driven. Used by the scenario runner and the autoplay bot.
bool StartDriveToFinish(engine::World& world, std::string& why);
// The level that StartDriveToFinish began has ended (or the scene is gone).
bool DriveFinished(engine::World& world);

}  // namespace game
