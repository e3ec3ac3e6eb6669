#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "game/scenes/LevelCatalogue.h"
#include "game/scenes/TruckCatalogue.h"

namespace engine {
class World;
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

}  // namespace game
