#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "game/level/RoadLine.h"
#include "game/scenes/PlaceLook.h"
#include "game/scenes/PlaceModels.h"
#include "game/scenes/TruckCatalogue.h"

namespace game {

inline constexpr int kLevelCount = 15;

// A stretch of road over water: a bridge, with the water below and beside it.
struct WaterSpan {
    float from = 0;  // metres along the road
    float to = 0;
};

// Scenery placed along the road.
struct PropSpec {
    enum class Kind { Sign, Lake, Town, Trees };
    Kind kind = Kind::Sign;
    float at = 0;            // sign, lake: metres along the road
    float from = 0, to = 0;  // town, trees: the stretch they line
    int side = 1;            // +1 right of the road, -1 left; town and trees line both sides unless given
    bool bothSides = true;
    float size = 40;  // lake: metres across
};

// One level of content/levels.json. Every position on the road is in metres along its centre
// line, measured on the ground; the file may count from the road's end with a negative number.
struct LevelSpec {
    std::string name;
    float levelTime = 0;  // seconds
    // The seconds left at the finish that earn one, two and three stars.
    std::array<float, 3> stars{};
    std::string objective;
    float roadWidth = 12;
    float bendRadius = 40;
    std::vector<engine::Vec3> corners;  // as written
    RoadLine road;                      // the corners rounded
    float spawnAt = 0;
    float finishAt = 0;
    bool cutSceneFinish = false;
    std::vector<float> fuelStations;
    std::vector<float> tollGates;
    std::vector<WaterSpan> water;
    bool waterHazard = false;  // the bridges have no rails: a truck that strays falls in
    std::vector<PropSpec> props;
    // How the place looks: what stands at the finish, the hour, the weather and the hills.
    models::Destination destination = models::Destination::Depot;
    TimeOfDay timeOfDay = TimeOfDay::Noon;
    Weather weather = Weather::Clear;
    float hills = 8;  // metres
};

// Where the pieces of a level lie relative to its finish and gates, shared by the checks and
// the gameplay scene.
namespace layout {
inline constexpr float kCutSceneZoneBeforeFinish = 25;  // the "CRefule" volume, metres before the finish
inline constexpr float kTollVolumeBefore = 30;          // the gate's volume reaches this far up the road
inline constexpr float kTollVolumeAfter = 8;            // and this far past the barrier
inline constexpr float kRoadPastFinish = 20;            // the road goes on at least this far
inline constexpr float kFinishPastSpawn = 60;
}  // namespace layout

// Reads content/levels.json; a missing, unreadable, malformed or inconsistent file is an error
// naming the file, the entry and the problem. The file holds
// {"levels": [15 levels]}, each with "name", "time" (the countdown, s), "objective",
// "road": {"width", "bendRadius", "points": [[x, height, z], ...]}, "spawn" and "finish", and
// optionally "cutSceneFinish", "fuelStations" and "tollGates" (places), "water" (bridges:
// [{"from", "to"}]), "waterHazard" (true: bridges without rails), "props" ({"kind": "sign" | "lake",
// "at", "side"[, "size"]} or {"kind": "town" | "trees", "from", "to"[, "side"]}) and "stars" (the
// seconds left that earn one, two and three stars; by default none, a quarter and half of the
// level's time), "destination" (what stands at the finish: "depot" unless given, "sawmill", "shop",
// "harbour", "port", "farm", "works", "site" or "truck stop"), "timeOfDay" ("morning", "noon" unless
// given, "dusk" or "night"), "weather" ("clear" unless given, "rain" or "fog") and "hills" (the
// tallest hill's height, 0 to 30 m; 8 unless given).
engine::Result<std::vector<LevelSpec>> LoadLevelCatalogue(const std::string& path);
engine::Result<std::vector<LevelSpec>> ParseLevelCatalogue(const std::string& text,
                                                           const std::string& fileName);

}  // namespace game
