/*
 * Finds the World's DisplaySettings service, or on first request registers a new one with no
 * change pending.
 */
#include "engine/ui/Display.h"

#include <memory>

#include "engine/core/World.h"

namespace engine::ui {

DisplaySettings& DisplaySettings::Of(World& world) {
    if (auto* d = world.GetService<DisplaySettings>()) return *d;
    auto d = std::make_shared<DisplaySettings>();
    world.SetService<DisplaySettings>(d);
    return *d;
}

}  // namespace engine::ui
