#pragma once
#include <string>
#include <vector>

#include "engine/core/Lighting.h"
#include "engine/core/Math.h"

namespace engine::render {

// Most lamps a surface is lit by: the shader's arrays hold this many.
inline constexpr int kMaxLights = 4;

// A lamp as the shader takes it, in world space.
struct LampInfo {
    Light::Kind kind = Light::Kind::Point;
    Vec3 position{0, 0, 0};
    Vec3 direction{0, 0, 1};  // where a spot points
    Vec3 color{1, 1, 1};      // times its intensity
    float range = 15;
    float cosHalfAngle = 0;  // a spot's cone
};

// The indices of the `count` lamps nearest `at` that reach within `radius` of it, nearest first.
std::vector<int> PickLights(const std::vector<LampInfo>& lamps, const Vec3& at, float radius, int count);

// The level a driver gets when nothing else is asked for: software rasterisers draw less.
Quality ChooseQuality(const std::string& rendererName);

// The sun, the sky and the fog of a frame: the environment's when the scene has one, rain
// darkening and thickening it.
struct SkyAndSun {
    Vec3 sunDirection, sunColor, skyAmbient, groundAmbient, zenithColor, horizonColor;
    float fogDensity = 0;
    float stars = 0;
    bool lampsOn = false;
};
SkyAndSun FromEnvironment(const Environment& environment);

}  // namespace engine::render
