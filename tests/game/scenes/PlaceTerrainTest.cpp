/*
 * Probes a small made-up terrain at chosen spots, comparing ground height and wetness with what
 * the road, hills and water around them call for.
 */
#include <gtest/gtest.h>

#include "game/scenes/PlaceTerrain.h"

namespace {

using engine::Vec3;

// A straight 1 km road climbing to 20 m, a river across it at 500 m and a lake beside it.
game::TerrainField Field() {
    game::TerrainShape s{
        .road = game::RoadLine({{0, 0, 0}, {0, 20, 400}, {0, 20, 1000}}), .groundY = -3, .hills = 12};
    // The river's bed and the lake's differ by 0.1, so the narrow ranges in the table tell which
    // of the two shaped the ground.
    s.rivers.push_back(
        {.centre = {0, 20, 500}, .halfAcross = 80, .halfAlong = 40, .height = -3.4f, .surface = 18.5f});
    s.flats.push_back({.centre = {-80, 0, 800}, .halfAcross = 30, .halfAlong = 30, .height = -3.3f});
    return game::TerrainField(std::move(s));
}

struct Spot {
    const char* what;
    Vec3 at;       // y unused
    float lo, hi;  // the ground's height there
    bool wet = false;
};

TEST(Terrain, LiesWhereTheLevelExpectsIt) {
    const game::TerrainField field = Field();
    // The road climbs 20 m over the first 400, so at z = 100 it is 5 m high and the ground must
    // lie 0.3 to 0.7 below that. On the hills the range runs from groundY up to groundY plus the
    // hills' 12.
    const Spot spots[] = {
        {"under the verge, flat below its top", {20, 0, 100}, 5 - 0.3f - 0.4f, 5 - 0.3f},
        {"under the verge where the road is high", {-20, 0, 700}, 20 - 0.7f, 20 - 0.3f},
        {"down the embankment", {-60, 0, 700}, -3, 19.5f},
        {"far out on the hills", {400, 0, 300}, -3, -3 + 12.01f},
        {"in the river's bed", {30, 0, 500}, -3.41f, -3.39f, true},
        {"in the lake's bed", {-80, 0, 800}, -3.31f, -3.29f, true},
    };
    for (const Spot& s : spots) {
        const float h = field.Height(s.at.x, s.at.z);
        EXPECT_GE(h, s.lo) << s.what;
        EXPECT_LE(h, s.hi) << s.what;
        EXPECT_EQ(field.Wet(s.at.x, s.at.z), s.wet) << s.what;
    }
}

}  // namespace
