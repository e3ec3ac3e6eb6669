#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/level/LevelsInfo.h"
#include "game/scenes/LevelCatalogue.h"
#include "game/scenes/TruckCatalogue.h"

namespace engine {
class World;
struct AudioClip;
class AudioSource;
}  // namespace engine

// The pieces the "Game Play" scene is assembled from; only its builder files include this.
namespace game {
class GameManager;
class AudioControlls;
}  // namespace game

namespace game::gameplay {

// The level is being driven: the pieces that bring the driving interface back ask this.
bool Driving(const GameManager* gm);

// A clip that stands in for its synthesised sound until the mixer gives it one by name.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds);
engine::AudioSource* Source(engine::GameObject* on, const std::string& clip, float seconds,
                            bool loop = false);

// The scene's sound player, with one source per interface sound.
AudioControlls* BuildSoundPlayer(engine::World& w);

// The canvas: the driving panel, the fuel warnings, the refuel, objective, pause, outcome and
// loading panels, each wired to the level controller. Returns the refuel panel, which the fuel
// stations show.
engine::GameObject* BuildInterface(engine::World& w, GameManager* gm, AudioControlls* sounds);

// The root of one level under `levels`, inactive until the controller picks it, and what the
// controller reads of the level: its name, countdown and objective.
LevelsInfo LevelRoot(engine::World& w, engine::GameObject* levels, const LevelSpec& spec);
// The rest of the level under `info.level`: road, finish, stations, gates, bridges and props, with
// the objects of `info` the controller moves and switches. Its stations show `refuelPanel`.
void BuildLevel(engine::World& w, LevelsInfo& info, const LevelSpec& spec, int number, GameManager* gm,
                engine::GameObject* refuelPanel);

// One truck of the catalogue under `trucks`, inactive, with every cargo piece on its bed.
engine::GameObject* BuildTruck(engine::World& w, engine::GameObject* trucks, const TruckSpec& spec,
                               const std::vector<CargoPiece>& cargo);

}  // namespace game::gameplay
