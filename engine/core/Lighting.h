#pragma once
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

// A lamp in the scene: a truck's headlights, a street lamp, a station's canopy. A point light
// shines all round; a spot shines along the object's forward (+Z) within its cone. The renderer
// lights each surface with the nearest few.
class Light : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Light);
    enum class Kind { Point, Spot };
    Kind kind = Kind::Point;
    Vec3 color{1.0f, 0.92f, 0.75f};
    float intensity = 1;
    float range = 15;      // metres to where its light has faded out
    float spotAngle = 50;  // degrees, the whole cone
};

// How a scene is lit and seen: the sun, the sky and the fog, the time of day and the weather.
// The renderer takes the first enabled one on an active object; without one it keeps its own
// daylight.
class Environment : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Environment);
    Vec3 sunDirection = glm::normalize(Vec3(0.45f, 0.8f, -0.35f));  // towards the sun (or moon)
    Vec3 sunColor{1.0f, 0.94f, 0.84f};
    Vec3 skyAmbient{0.5f, 0.58f, 0.72f};     // light from above
    Vec3 groundAmbient{0.26f, 0.23f, 0.2f};  // light from below
    Vec3 zenithColor{0.26f, 0.48f, 0.82f};
    Vec3 horizonColor{0.74f, 0.83f, 0.92f};  // also the fog's colour
    float fogDensity = 0.0028f;              // per metre, squared exponential
    float stars = 0;                         // 0 none to 1 a clear night
    float rain = 0;                          // 0 dry to 1 a downpour
    bool lampsOn = false;                    // headlights and street lamps light up

    static Environment* Active(World& world);
};

// How much the renderer draws: chosen once from the graphics driver, or from the command line, and
// changeable while the game runs (the renderer reads it every frame).
enum class Quality { Low, Medium, High };

// What a quality level scales. The hints are for scene builders and effects: the share of trees and
// props to stand up and of particles to emit, from 0 to 1.
struct QualityProfile {
    int shadowMapSize = 2048;   // texels across the one shadow map
    float drawDistance = 1000;  // metres, or the camera's far plane if nearer
    float densityHint = 1;
    float particleHint = 1;
    bool softShadows = true;  // four samples a pixel instead of one
};
QualityProfile ProfileOf(Quality quality);
const char* QualityName(Quality quality);
std::optional<Quality> ParseQuality(const std::string& name);

// The World's quality level: the one given on the command line, else the player's choice in the
// settings, else the one the window's driver is suggested.
struct GraphicsQuality {
    Quality automatic = Quality::High;
    std::optional<Quality> player;
    std::optional<Quality> commandLine;
    Quality level() const { return commandLine ? *commandLine : player ? *player : automatic; }
    QualityProfile profile() const { return ProfileOf(level()); }
    static GraphicsQuality& Of(World& world);
};

}  // namespace engine
