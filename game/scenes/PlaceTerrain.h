#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/level/RoadLine.h"
#include "game/scenes/PlaceModels.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {

// A rectangle of ground on the level's plan, turned to `along` (a unit direction on the ground).
struct GroundPatch {
    engine::Vec3 centre{0, 0, 0};
    engine::Vec3 along{0, 0, 1};
    float halfAcross = 10, halfAlong = 10;
    float height = 0;   // lakes and yards: laid flat at this height; rivers: their bed
    float surface = 0;  // rivers: the water's surface, which the banks rise above
};

// What the ground of a level is made from.
struct TerrainShape {
    RoadLine road;
    float roadWidth = 12;
    float verge = 15;  // each side of the road the ground stays flat, under the verge
    float vergeDrop = 0.3f;
    float groundY = 0;  // the plain the hills rise from
    float hills = 8;    // metres: the tallest hill's height above the plain
    float reach = 420;  // metres past the road's ends and sides the hills go on
    uint32_t seed = 1;
    std::vector<GroundPatch> flats = {};   // lakes' beds and the destination's yard
    std::vector<GroundPatch> rivers = {};  // the channels under the bridges
};

// The ground's height anywhere on a level: under the verges just below the road, an embankment
// down (or a cutting up) to gentle hills, river channels under the bridges, flat beds and yards.
class TerrainField {
public:
    explicit TerrainField(TerrainShape shape);
    float Height(float x, float z) const;
    // In a lake's or a river's bed, or on its bank.
    bool Wet(float x, float z) const;
    const TerrainShape& shape() const { return shape_; }
    engine::Vec3 lo() const { return lo_; }  // the covered plan, x and z
    engine::Vec3 hi() const { return hi_; }

private:
    struct Near {
        float distance, height;
    };
    Near NearestRoad(float x, float z) const;

    TerrainShape shape_;
    engine::Vec3 lo_, hi_;
    float cell_ = 64;
    int columns_ = 0, rows_ = 0;
    std::vector<std::vector<uint32_t>> buckets_;  // road segments by plan cell
};

inline constexpr float kTerrainCell = 10;  // metres between the ground's corners
inline constexpr int kTerrainTileCells = 32;

// The ground as tiles of flat facets, each with its static collider, under `parent`; returns the
// number of tiles.
int BuildTerrain(engine::World& w, engine::GameObject* parent, const std::string& name,
                 const TerrainField& field, const models::Palette& palette);

}  // namespace game
