/*
 * Settles lighting inputs before any drawing: which lamps touch a sphere, what quality a driver's
 * name earns, and the sun, sky and fog once rain is applied. The three functions share no state
 * and can be called in any order.
 */
#include "engine/render/SceneLighting.h"

#include <algorithm>

namespace engine::render {

std::vector<int> PickLights(const std::vector<LampInfo>& lamps, const Vec3& at, float radius, int count) {
    std::vector<std::pair<float, int>> near;
    for (int i = 0; i < int(lamps.size()); ++i) {
        const float d = glm::length(lamps[size_t(i)].position - at);
        // Distances run from centre to centre, so a lamp 18 away with range 15 still reaches a
        // sphere of radius 4: 18 - 4 = 14.
        if (d - radius <= lamps[size_t(i)].range) near.push_back({d, i});
    }
    // A negative count picks none.
    const size_t n = std::min(near.size(), size_t(std::max(count, 0)));
    std::partial_sort(near.begin(), near.begin() + std::ptrdiff_t(n), near.end());
    std::vector<int> out;
    for (size_t i = 0; i < n; ++i) out.push_back(near[i].second);
    return out;
}

Quality ChooseQuality(const std::string& name) {
    // llvmpipe keeps up at medium on a few cores; the older softpipe does not
    if (name.find("softpipe") != std::string::npos || name.find("swrast") != std::string::npos)
        return Quality::Low;
    if (name.find("llvmpipe") != std::string::npos || name.find("Software") != std::string::npos ||
        name.find("SwiftShader") != std::string::npos)
        return Quality::Medium;
    return Quality::High;
}

SkyAndSun FromEnvironment(const Environment& e) {
    SkyAndSun s{glm::normalize(e.sunDirection),
                e.sunColor,
                e.skyAmbient,
                e.groundAmbient,
                e.zenithColor,
                e.horizonColor,
                e.fogDensity,
                e.stars,
                e.lampsOn};
    const float rain = std::clamp(e.rain, 0.0f, 1.0f);
    if (rain > 0) {
        // clouds take the sun and the stars, and the air thickens to a grey wall
        const Vec3 grey(0.45f, 0.48f, 0.52f);
        const float dim = 1 - 0.6f * rain;
        s.sunColor *= dim;
        // Reads the horizon before the next line changes it; swapping the two would alter the
        // zenith. At rain 0.5, dim is 0.7 and the fog grows 2.5 times.
        s.zenithColor = glm::mix(s.zenithColor, grey * glm::length(s.horizonColor) / 1.5f, rain * 0.8f);
        s.horizonColor = glm::mix(s.horizonColor, grey * std::max(dim, 0.3f) * 1.4f, rain * 0.6f);
        s.fogDensity *= 1 + 3 * rain;
        s.stars *= 1 - rain;
    }
    return s;
}

}  // namespace engine::render
