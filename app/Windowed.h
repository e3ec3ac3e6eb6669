#pragma once
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "engine/core/Result.h"

namespace engine {
class World;
namespace render {
class GameWindow;
}
}  // namespace engine

namespace app {

// The windowed run around a World: the window, whose input goes to the World's PlayerInput and
// whose picture carries the World's overlay, the real frame clock and the sound device.
class Windowed {
public:
    // An error when no window can be opened (no display).
    static engine::Result<std::unique_ptr<Windowed>> Open(const Options& options);
    ~Windowed();

    // Joins the World's frame loop: the sound device (or the null mixer), the frame clock.
    void Attach(engine::World& world, const Options& options);
    // Takes the window's events and publishes the player's input to the World; false: the window closed.
    bool BeforeFrame(engine::World& world);
    // Draws and shows the frame.
    void AfterFrame(engine::World& world);
    engine::Status Screenshot(engine::World& world, const std::string& path);

    engine::render::GameWindow& window() { return *window_; }
    // The OpenGL renderer's name, as the driver gives it.
    std::string Renderer() const;

    // Milliseconds of the last frame spent in the World's frame and in drawing.
    double simulationMs = 0, renderMs = 0;

private:
    Windowed() = default;
    std::unique_ptr<engine::render::GameWindow> window_;
};

}  // namespace app
