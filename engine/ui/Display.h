#pragma once
#include <optional>

namespace engine {
class World;
}

namespace engine::ui {

// What the player chose for the window (a World service): the window makes the fullscreen asked
// for. Without a window nothing reads it, and the game runs the same.
struct DisplaySettings {
    static DisplaySettings& Of(World& world);

    // A change the window makes at its next events, and then forgets.
    std::optional<bool> fullscreenWanted;
};

}  // namespace engine::ui
