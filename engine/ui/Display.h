#pragma once
#include <optional>

namespace engine {
class World;
}

namespace engine::ui {

// What the player chose for the picture (a World service): the renderer reads the quality, the
// window makes the fullscreen asked for. Without a window nothing reads them, and the game runs
// the same.
struct DisplaySettings {
    static DisplaySettings& Of(World& world);

    enum Quality { Low, Medium, High };
    int quality = High;
    // A change the window makes at its next events, and then forgets.
    std::optional<bool> fullscreenWanted;
};

}  // namespace engine::ui
