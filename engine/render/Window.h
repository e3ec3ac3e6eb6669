#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/input/Controls.h"
#include "engine/render/UiRenderer.h"

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace engine {
class World;
}

namespace engine::render {

class SceneRenderer;

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;  // desktop fullscreen
    bool vsync = true;
    std::string title;
};

// The game's window: an SDL2 window with an OpenGL 3.3 core context, its input (keyboard,
// mouse and touch through the widgets' hit test, game controllers with hot-plugging) and the
// drawing of a World's scene and interface.
class GameWindow {
public:
    // An error when there is no display or no OpenGL 3.3.
    static Result<std::unique_ptr<GameWindow>> Open(const WindowOptions& options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    struct Events {
        bool quit = false;
    };
    // Takes the pending window events: a click on a button presses it through the hit test, and
    // the frame's commands, focus loss and driving intent go to the World's PlayerInput (F11 is
    // handled here). The on-screen pedals show while a driver asks for them.
    Events Poll(World& world);
    // Draws the World and shows it.
    void Present(World& world);
    // Draws the World as it is now and writes the picture as a PNG.
    Status Screenshot(World& world, const std::string& path);

    void ToggleFullscreen();
    bool fullscreen() const;
    int width() const;  // window units
    int height() const;

    input::ControlState& controls() { return controls_; }
    PedalOverlay& pedals() { return pedals_; }
    SceneRenderer& scene() { return *scene_; }
    const UiRenderer& ui() const { return *ui_; }

private:
    // The page's event handlers, which feed the window's input in a browser.
    friend struct WebEvents;
    GameWindow() = default;
    void Draw(World& world);
    // The scene and the interface into the window's framebuffer of that many pixels.
    void DrawAt(World& world, int pixelWidth, int pixelHeight);
    void Pointer(World& world, const SDL_Event& e);
    static bool OverlayTakes(World& world, std::optional<input::Command> menu);
    void UpdatePedals(World& world);
    // The World's interface layout, at this window's size.
    ui::UiLayout& Layout(World& world) const;

    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    input::ControlState controls_;
    PedalOverlay pedals_;
    UiPointer pointer_;
    Vec2 mouse_{-1, -1};
    bool mouseDown_ = false;
    Ref<Slider> dragged_;                       // held down on a slider: the pointer moves it
    std::map<int64_t, Vec2> fingers_;           // touch points in window units
    std::map<int, _SDL_GameController*> pads_;  // by joystick instance id
};

}  // namespace engine::render
