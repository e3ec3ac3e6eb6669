#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Result.h"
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

// Reads both content files; the first fault found is the error, one line naming the file, the
// entry and the problem.
engine::Result<GamePlayContent> LoadGamePlayContent();

// Builds the "Game Play" scene: one level controller wired to every level, truck, panel and camera.
void BuildGamePlay(engine::World& world, const GamePlayContent& content);
// The same from the content files. A broken file fails the build before any object is made, so
// the scene never opens half-built.
void BuildGamePlay(engine::World& world);

// On every level's root: the road the autopilot follows, from the spawn to past the finish, in
// world space. Drives the active truck when asked and lets go when the level ends.
class LevelRoad : public engine::Behaviour {
public:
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

// The autopilot on the driven truck towards the current level's finish; an error when no level is
// being driven. Used by the scenario runner and the autoplay bot.
engine::Status StartDriveToFinish(engine::World& world);
// The level that StartDriveToFinish began has ended (or the scene is gone).
bool DriveFinished(engine::World& world);

}  // namespace game
