/*
 * Turns a destination, an hour and a weather into the colours of its models and the light of its
 * sky. PaletteFor starts from the place's daytime colours, multiplies them by the hour's tint,
 * pulls some towards grey in rain or fog and settles the window colour last. SetSky writes the
 * hour's light into the environment first and then lets the weather change those values. The two
 * share no state, so the same hour and weather must go to both for models and sky to agree.
 */
#include "game/scenes/PlaceLook.h"

#include <algorithm>

#include "engine/core/Lighting.h"

namespace game {

using engine::Vec3;
using engine::Vec4;
using models::Destination;
using models::Palette;

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. A new hour needs an entry here as well as its cases in PaletteFor and SetSky.
const std::vector<std::pair<std::string, TimeOfDay>>& TimeOfDayNames() {
    static const std::vector<std::pair<std::string, TimeOfDay>> names = {{"morning", TimeOfDay::Morning},
                                                                         {"noon", TimeOfDay::Noon},
                                                                         {"dusk", TimeOfDay::Dusk},
                                                                         {"night", TimeOfDay::Night}};
    return names;
}

const std::vector<std::pair<std::string, Weather>>& WeatherNames() {
    static const std::vector<std::pair<std::string, Weather>> names = {
        {"clear", Weather::Clear}, {"rain", Weather::Rain}, {"fog", Weather::Fog}};
    return names;
}

namespace {

Vec4 C(float r, float g, float b) {
    return {r, g, b, 1};
}

// Forests are deep and cool, farms gold, coasts pale, works and sites dusty.
Palette Base(Destination place) {
    // These are the colours a place falls back on: the switch below overwrites just what differs.
    // A sawmill, for instance, keeps this red roof and changes roofAlt.
    Palette p{.grass = C(0.42f, 0.6f, 0.28f),
              .grassDry = C(0.62f, 0.64f, 0.32f),
              .earth = C(0.55f, 0.42f, 0.3f),
              .rock = C(0.58f, 0.55f, 0.5f),
              .leaf = C(0.3f, 0.55f, 0.25f),
              .leafDark = C(0.2f, 0.42f, 0.22f),
              .trunk = C(0.45f, 0.3f, 0.18f),
              .wall = C(0.92f, 0.84f, 0.68f),
              .wallAlt = C(0.86f, 0.7f, 0.55f),
              .roof = C(0.7f, 0.3f, 0.2f),
              .roofAlt = C(0.45f, 0.3f, 0.28f),
              .trim = C(0.95f, 0.93f, 0.88f),
              .metal = C(0.55f, 0.57f, 0.6f),
              .accent = C(0.55f, 0.75f, 0.85f)};
    switch (place) {
        case Destination::Sawmill:
            p.grass = C(0.3f, 0.5f, 0.26f), p.grassDry = C(0.42f, 0.52f, 0.28f);
            p.leaf = C(0.2f, 0.44f, 0.24f), p.leafDark = C(0.14f, 0.33f, 0.2f);
            p.wall = C(0.66f, 0.45f, 0.3f), p.roofAlt = C(0.35f, 0.32f, 0.3f);
            break;
        case Destination::Farm:
            p.grass = C(0.55f, 0.64f, 0.3f), p.grassDry = C(0.8f, 0.7f, 0.38f);
            p.leaf = C(0.42f, 0.58f, 0.26f), p.roof = C(0.62f, 0.42f, 0.26f);
            break;
        case Destination::Harbour:
        case Destination::Port:
        case Destination::Shop:
            p.grass = C(0.46f, 0.62f, 0.38f), p.grassDry = C(0.78f, 0.74f, 0.56f);
            p.wall = C(0.94f, 0.92f, 0.86f), p.wallAlt = C(0.62f, 0.74f, 0.8f),
            p.roof = C(0.32f, 0.42f, 0.55f);
            break;
        case Destination::Works:
        case Destination::Site:
            p.grass = C(0.5f, 0.55f, 0.3f), p.grassDry = C(0.7f, 0.6f, 0.42f),
            p.earth = C(0.62f, 0.46f, 0.32f);
            p.wall = C(0.78f, 0.5f, 0.38f), p.wallAlt = C(0.75f, 0.72f, 0.66f), p.roof = C(0.5f, 0.26f, 0.2f);
            break;
        case Destination::TruckStop:
        case Destination::Depot:
            p.grass = C(0.45f, 0.58f, 0.3f), p.grassDry = C(0.68f, 0.62f, 0.36f);
            p.wallAlt = C(0.88f, 0.78f, 0.52f), p.roof = C(0.58f, 0.25f, 0.22f);
            break;
    }
    return p;
}

// Tints above 1 can push a channel past white, so each is capped: a wall red of 0.92 at dusk gives
// 0.92 * 1.18 = 1.09, stored as 1. Alpha is reset to 1 whatever came in.
Vec4 Tint(Vec4 c, Vec3 by) {
    return {std::min(1.0f, c.r * by.x), std::min(1.0f, c.g * by.y), std::min(1.0f, c.b * by.z), 1};
}

}  // namespace

Palette PaletteFor(Destination place, TimeOfDay time, Weather weather) {
    Palette p = Base(place);
    // the painted colours carry a little of the hour's light, so a dusk town glows and a night one
    // goes blue even before the renderer lights it
    Vec3 by{1, 1, 1};
    // Noon matches none of these tests and keeps the neutral tint of 1, so its colours stay as
    // painted.
    if (time == TimeOfDay::Morning) by = {1.08f, 1.0f, 0.84f};
    if (time == TimeOfDay::Dusk) by = {1.18f, 0.82f, 0.66f};
    if (time == TimeOfDay::Night) by = {0.62f, 0.7f, 0.92f};
    // The accent is left out because it colours glass and signs; it keeps its daytime value here
    // and may be replaced further down.
    for (Vec4* c : {&p.grass, &p.grassDry, &p.earth, &p.rock, &p.leaf, &p.leafDark, &p.trunk, &p.wall,
                    &p.wallAlt, &p.roof, &p.roofAlt, &p.trim, &p.metal})
        *c = Tint(*c, by);
    if (weather != Weather::Clear) {
        // wet or misty, colours lose their strength
        const Vec4 grey = weather == Weather::Fog ? C(0.78f, 0.79f, 0.8f) : C(0.42f, 0.45f, 0.5f);
        // Greying follows the tint, so it weakens the colours of the hour too. Rock, trunk, trim
        // and metal are not in the list and keep their strength. Grass red of 0.42 at noon in fog
        // becomes 0.42 * 0.65 + 0.78 * 0.35 = 0.546.
        for (Vec4* c : {&p.grass, &p.grassDry, &p.earth, &p.leaf, &p.leafDark, &p.wall, &p.wallAlt, &p.roof,
                        &p.roofAlt})
            *c = glm::mix(*c, grey, weather == Weather::Fog ? 0.35f : 0.3f);
    }
    // Set after the tint and the greying, so lit windows have the same warm colour at dusk and at
    // night in every weather.
    if (time == TimeOfDay::Night || time == TimeOfDay::Dusk) p.accent = C(1.0f, 0.85f, 0.5f);  // lit windows
    return p;
}

// Writes into the caller's environment without clearing it first. Stars and lampsOn are set by
// dusk and night, and rain by rainy weather; in other cases they keep the value they arrived with,
// so the caller should hand over an environment that still has its defaults.
void SetSky(engine::Environment& env, TimeOfDay time, Weather weather) {
    switch (time) {
        case TimeOfDay::Morning:
            env.sunDirection = glm::normalize(Vec3(-0.7f, 0.35f, 0.45f));
            env.sunColor = {1.0f, 0.86f, 0.66f};
            env.skyAmbient = {0.52f, 0.56f, 0.66f};
            env.groundAmbient = {0.28f, 0.24f, 0.2f};
            env.zenithColor = {0.36f, 0.55f, 0.82f};
            env.horizonColor = {0.95f, 0.82f, 0.66f};
            env.fogDensity = 0.0032f;
            break;
        case TimeOfDay::Noon:
            env.sunDirection = glm::normalize(Vec3(0.3f, 0.9f, -0.25f));
            env.sunColor = {1.0f, 0.97f, 0.9f};
            env.skyAmbient = {0.55f, 0.62f, 0.75f};
            env.groundAmbient = {0.3f, 0.27f, 0.22f};
            env.zenithColor = {0.2f, 0.45f, 0.85f};
            env.horizonColor = {0.72f, 0.84f, 0.95f};
            env.fogDensity = 0.0022f;
            break;
        case TimeOfDay::Dusk:
            // The low y puts the light close to the horizon: after normalizing it is about 0.126,
            // roughly 7 degrees up.
            env.sunDirection = glm::normalize(Vec3(0.8f, 0.12f, 0.5f));
            env.sunColor = {1.0f, 0.55f, 0.3f};
            env.skyAmbient = {0.42f, 0.36f, 0.5f};
            env.groundAmbient = {0.26f, 0.18f, 0.16f};
            env.zenithColor = {0.22f, 0.2f, 0.45f};
            env.horizonColor = {0.98f, 0.6f, 0.38f};
            env.fogDensity = 0.0035f;
            env.stars = 0.15f;
            env.lampsOn = true;
            break;
        case TimeOfDay::Night:
            env.sunDirection = glm::normalize(Vec3(-0.35f, 0.7f, 0.4f));  // the moon
            env.sunColor = {0.32f, 0.38f, 0.55f};
            env.skyAmbient = {0.12f, 0.15f, 0.26f};
            env.groundAmbient = {0.05f, 0.05f, 0.08f};
            env.zenithColor = {0.02f, 0.03f, 0.09f};
            env.horizonColor = {0.08f, 0.1f, 0.2f};
            env.fogDensity = 0.0035f;
            env.stars = 1;
            env.lampsOn = true;
            break;
    }
    // The weather scales what the switch has just assigned, so it has to run after it. Calling
    // again with the same arguments does not thicken the fog further, since the density is
    // assigned afresh first: rain at noon gives 0.0022 * 2.2 = 0.00484 each time.
    if (weather == Weather::Rain) {
        env.rain = 0.7f;
        env.stars = 0;
        env.fogDensity *= 2.2f;
        env.sunColor *= 0.55f;
        // The rain grey is dimmed to 0.4 when the lamps are on, otherwise a night sky would turn
        // as pale as a day one. At night the zenith red becomes 0.02 * 0.3 + 0.45 * 0.4 * 0.7 =
        // 0.132.
        env.zenithColor =
            glm::mix(env.zenithColor, Vec3(0.45f, 0.48f, 0.52f) * (env.lampsOn ? 0.4f : 1.0f), 0.7f);
        env.horizonColor =
            glm::mix(env.horizonColor, Vec3(0.6f, 0.62f, 0.64f) * (env.lampsOn ? 0.4f : 1.0f), 0.7f);
    }
    if (weather == Weather::Fog) {
        env.stars = 0;
        // Assigned rather than scaled, so fog is equally thick at every hour.
        env.fogDensity = 0.012f;
        env.sunColor *= 0.7f;
        env.horizonColor =
            glm::mix(env.horizonColor, Vec3(0.82f, 0.82f, 0.8f) * (env.lampsOn ? 0.35f : 1.0f), 0.75f);
        // Uses the horizon colour already mixed with fog, so this must stay after it; the sky
        // overhead then fades towards the same mist.
        env.zenithColor = glm::mix(env.zenithColor, env.horizonColor, 0.6f);
    }
}

}  // namespace game
