/*
 * Checks the choices behind a lit scene: which lamps light a draw, which quality level applies,
 * and how an environment becomes sky and sun values. The quality tests follow one chain: a
 * driver's name gives an automatic level, the player's or the command line's choice replaces it,
 * and the resulting level selects a profile of limits.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Lighting.h"
#include "engine/render/SceneLighting.h"

namespace engine::render {
namespace {

// Lamps sit on the x axis, so from the origin a lamp's distance is simply the absolute value of x.
LampInfo Lamp(float x, float range = 10) {
    LampInfo l;
    l.position = {x, 0, 0};
    l.range = range;
    return l;
}

TEST(SceneLighting, TheNearestLampsThatReachAreLitNearestFirst) {
    std::vector<LampInfo> lamps;
    for (float x : {50.0f, 3.0f, -2.0f, 8.0f, 1.0f, 30.0f}) lamps.push_back(Lamp(x));
    lamps.push_back(Lamp(100, 200));  // far off but bright enough to reach
    struct Case {
        const char* name;
        Vec3 at;
        float radius;
        int count;
        std::vector<int> picked;
    };
    // The picks are indices into lamps. From the origin the distances are 50, 3, 2, 8, 1, 30 and
    // 100, so with a range of 10 lamps 4, 2, 1 and 3 reach, and lamp 6 does by its range of 200. A
    // radius of 25 stretches 10 to 35, which lets in lamp 5 at 30 but not lamp 0 at 50.
    const Case cases[] = {
        {"the two nearest", {0, 0, 0}, 0, 2, {4, 2}},
        {"all that reach", {0, 0, 0}, 0, 8, {4, 2, 1, 3, 6}},
        {"a larger draw reaches further", {0, 0, 0}, 25, 8, {4, 2, 1, 3, 5, 6}},
        {"none asked", {0, 0, 0}, 0, 0, {}},
        {"out where only the bright one reaches", {0, 0, 500}, 0, 8, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(PickLights(lamps, c.at, c.radius, c.count), c.picked) << c.name;
    // Twenty lamps at the same spot all reach, so the size of the result shows the cap and not a
    // lack of candidates.
    std::vector<LampInfo> many(20, Lamp(0));
    EXPECT_EQ(PickLights(many, {}, 0, kMaxLights).size(), size_t(kMaxLights));
}

TEST(SceneLighting, TheQualityChosenForADriver) {
    struct Case {
        const char* renderer;
        Quality quality;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", Quality::Medium},
        {"softpipe", Quality::Low},
        {"Software Rasterizer", Quality::Medium},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Quality::High},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", Quality::High},
        {"", Quality::High},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseQuality(c.renderer), c.quality) << c.renderer;
}

TEST(SceneLighting, TheCommandLineOverThePlayerOverTheDriver) {
    struct Case {
        std::optional<Quality> player, commandLine;
        Quality level;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, Quality::Medium},
        {Quality::High, std::nullopt, Quality::High},
        {Quality::High, Quality::Low, Quality::Low},
        {std::nullopt, Quality::Low, Quality::Low},
    };
    for (const Case& c : cases) {
        GraphicsQuality q;
        q.automatic = Quality::Medium;
        q.player = c.player;
        q.commandLine = c.commandLine;
        EXPECT_EQ(q.level(), c.level);
        EXPECT_EQ(q.profile().shadowMapSize, ProfileOf(c.level).shadowMapSize);
    }
}

TEST(SceneLighting, EachQualityDrawsLessThanTheOneAbove) {
    const Quality order[] = {Quality::Low, Quality::Medium, Quality::High};
    // Comparing the two neighbouring pairs is enough, as Low below Medium and Medium below High
    // also puts Low below High.
    for (int i = 0; i < 2; ++i) {
        const QualityProfile lo = ProfileOf(order[i]), hi = ProfileOf(order[i + 1]);
        EXPECT_LT(lo.shadowMapSize, hi.shadowMapSize);
        EXPECT_LT(lo.drawDistance, hi.drawDistance);
        EXPECT_LT(lo.densityHint, hi.densityHint);
        EXPECT_LT(lo.particleHint, hi.particleHint);
    }
    for (Quality q : order) EXPECT_EQ(ParseQuality(QualityName(q)), q);
    EXPECT_EQ(ParseQuality("ultra"), std::nullopt);
    EXPECT_EQ(ProfileOf(Quality::Medium).shadowMapSize, 1024);
}

TEST(SceneLighting, AnEnvironmentSetsTheSkyAndRainDarkensIt) {
    Environment dry, wet;
    for (Environment* e : {&dry, &wet}) {
        e->sunColor = {1, 1, 1};
        e->stars = 1;
        e->lampsOn = true;
    }
    const SkyAndSun clear = FromEnvironment(dry);
    EXPECT_EQ(clear.sunColor, Vec3(1, 1, 1));
    EXPECT_EQ(clear.fogDensity, dry.fogDensity);
    EXPECT_EQ(clear.stars, 1);
    EXPECT_TRUE(clear.lampsOn);
    // Rain is now the one difference between the two environments, so every change in the result
    // comes from it.
    wet.rain = 1;
    const SkyAndSun rain = FromEnvironment(wet);
    EXPECT_LT(rain.sunColor.r, clear.sunColor.r);
    EXPECT_GT(rain.fogDensity, 2 * clear.fogDensity);
    EXPECT_EQ(rain.stars, 0);
}

}  // namespace
}  // namespace engine::render
