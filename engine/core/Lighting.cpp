/*
 * Maps a quality level to render settings and a name, parses that name back, and finds the world's
 * Environment and GraphicsQuality. High is the default throughout: both switches leave it to their
 * final return, so a value outside the enum also acts as High.
 */
#include "engine/core/Lighting.h"

#include <memory>

#include "engine/core/World.h"

namespace engine {

Environment* Environment::Active(World& world) {
    return world.FindObjectOfType<Environment>();
}

QualityProfile ProfileOf(Quality quality) {
    switch (quality) {
        case Quality::Low:
            return {.shadowMapSize = 512,
                    .drawDistance = 300,
                    .densityHint = 0.4f,
                    .particleHint = 0.25f,
                    .softShadows = false};
        case Quality::Medium:
            return {.shadowMapSize = 1024, .drawDistance = 500, .densityHint = 0.7f, .particleHint = 0.5f};
        case Quality::High:
            break;
    }
    // The member initialisers of QualityProfile are the High settings, so changing them changes
    // this level and whatever the lower levels leave unset.
    return {};
}

const char* QualityName(Quality quality) {
    switch (quality) {
        case Quality::Low:
            return "low";
        case Quality::Medium:
            return "medium";
        case Quality::High:
            break;
    }
    return "high";
}

std::optional<Quality> ParseQuality(const std::string& name) {
    // The match is exact: "low" parses, "Low" gives nullopt.
    for (Quality q : {Quality::Low, Quality::Medium, Quality::High})
        if (name == QualityName(q)) return q;
    return std::nullopt;
}

GraphicsQuality& GraphicsQuality::Of(World& world) {
    if (auto* q = world.GetService<GraphicsQuality>()) return *q;
    // First use registers the record, so later calls find this same one.
    auto q = std::make_shared<GraphicsQuality>();
    world.SetService<GraphicsQuality>(q);
    return *q;
}

}  // namespace engine
