/*
 * Opens an SDL2 window with an OpenGL 3.3 core context, turns SDL's events into the World's input,
 * and draws, shows or saves frames. Poll drains the event queue: keys and pads go through the
 * control state into one frame's input, while mouse and fingers change the pointer state kept in
 * the window. Once the queue is empty it works out hover and pedals from that state and publishes
 * the frame to PlayerInput. Drawing then reads the same pointer and pedal state, so a picture
 * shows the interface as the last Poll left it.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/SdlMapping.h"
#include "engine/render/Png.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Display.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/Widgets.h"

namespace engine::render {

Result<std::unique_ptr<GameWindow>> GameWindow::Open(const WindowOptions& o) {
    // SDL falls back to drivers that show nothing; without a display server that is no window
    const bool driverAsked = std::getenv("SDL_VIDEODRIVER") != nullptr;
    // A driver named in SDL_VIDEODRIVER skips both this check and the one on the driver's name
    // below, so a driver that shows nothing can still be had by asking for it.
    if (!driverAsked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return Error{"DISPLAY is not set"};
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        const std::string why = SDL_GetError();
        return Error{why.empty() ? "no video device" : why};
    }
    // SDL gives null when no driver is running, and a std::string must not be built from null.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A display variable that is set may still lead nowhere, so the driver SDL settled on is
    // looked at too.
    if (!driverAsked && (driver == "dummy" || driver == "offscreen")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return Error{"no display server"};
    }
    // SDL chooses the window's pixel format from these attributes, so they must be set before the
    // window is created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // the interface's fonts bake on a worker while the window and its context are made
    Vec2 size{float(std::max(o.width, 160)), float(std::max(o.height, 90))};
    // Desktop fullscreen ignores the asked size, so the fonts are baked for the desktop's:
    // 1280x720 asked on a 1920x1080 desktop bakes for 1920x1080. If the query fails, the asked
    // size stays.
    if (SDL_DisplayMode desktop; o.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        size = {float(desktop.w), float(desktop.h)};
    auto fonts = UiFonts::BakeAsync(ui::UiLayout::ScaleFor(size));
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<GameWindow> w(new GameWindow());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(o.width, 160), std::max(o.height, 90), flags);
    if (!w->window_) {
        const Error why{SDL_GetError()};
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return why;
    }
    w->gl_ = SDL_GL_CreateContext(w->window_);
    // the destructor closes the window
    if (!w->gl_) return Error{SDL_GetError()};
    // epoxy counts ten times the major version plus the minor one, so 3.3 reads as 33 and 3.2, at
    // 32, is refused.
    if (epoxy_gl_version() < 33) return Error{"OpenGL 3.3 is not available"};
    SDL_GL_MakeCurrent(w->window_, w->gl_);
    // The interval belongs to the current context, so this follows SDL_GL_MakeCurrent. Its result
    // is not looked at: a driver that refuses vsync does not keep the window from opening.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    // The scene needs the current context, and the interface after it is built on the scene's
    // textures, so this order is fixed.
    ENGINE_ASSIGN_OR_RETURN(w->scene_, SceneRenderer::Create());
    w->ui_ = std::make_unique<UiRenderer>(w->window_, w->gl_, *w->scene_, std::move(fonts));
    if (!w->ui_->dejaVuLoaded()) Debug::Log("DejaVu Sans not found: the interface uses ImGui's own font");
    // controllers already plugged in arrive as device-added events
    SDL_GameControllerEventState(SDL_ENABLE);
    return w;
}

// Takes things down in the reverse of Open's order: the interface before the scene it was given,
// both while their context still exists, then the context, the window and SDL's subsystems. Open
// may drop a half-built window, hence the null checks.
GameWindow::~GameWindow() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    ui_.reset();
    scene_.reset();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

// Counts in the units mouse events use, not in pixels: at a scale of 2 a window 1280 wide can have
// a drawable of 2560.
int GameWindow::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int GameWindow::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// SDL's desktop flag is two bits, one of them shared with exclusive fullscreen, so the whole mask
// is compared: a nonzero result alone would also accept the exclusive mode.
bool GameWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void GameWindow::ToggleFullscreen() {
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Offers a press to the overlay first, then the pedals, then buttons, then sliders; the first to
// take it ends the search. The pedals are placed anew before each event so that the test uses the
// window's present size.
void GameWindow::Pointer(World& world, const SDL_Event& e) {
    PlacePedals(pedals_.layout, Layout(world));
    switch (e.type) {
        case SDL_MOUSEMOTION:
            mouse_ = {float(e.motion.x), float(e.motion.y)};
            // The slider follows without a new hit test, so a drag goes on after the pointer has
            // left it.
            if (Slider* s = dragged_.get()) SlideTo(*s, mouse_);
            break;
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.button != SDL_BUTTON_LEFT) break;
            mouse_ = {float(e.button.x), float(e.button.y)};
            // A click the overlay takes ends here, before mouseDown_ is set, so the mouse does not
            // hold a pedal beneath it.
            if (auto* layers = world.GetService<OverlayLayers>();
                layers && layers->Describe(world).Click(mouse_))
                break;
            if (pedals_.visible && pedals_.layout.At(mouse_)) {
                mouseDown_ = e.button.which != SDL_TOUCH_MOUSEID;  // fingers are counted on their own
                break;
            }
            // SDL also sends mouse events made from touches, marked SDL_TOUCH_MOUSEID. Such a
            // finger is in fingers_ already and would otherwise be counted twice for the pedals.
            mouseDown_ = e.button.which != SDL_TOUCH_MOUSEID;
            pointer_.pressed = HitTest(world, mouse_);
            if (!pointer_.pressed)
                if (Slider* s = SliderAt(world, mouse_)) {
                    dragged_ = Ref<Slider>(s);
                    // The slider jumps to the pointer on the press itself, without waiting for a
                    // movement.
                    SlideTo(*s, mouse_);
                }
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT) break;
            mouse_ = {float(e.button.x), float(e.button.y)};
            mouseDown_ = false;
            dragged_ = {};
            // The press is cleared before Press runs, so whatever the button sets off finds no
            // button held. Pressing on one button and releasing on another clicks neither.
            Button* pressed = pointer_.pressed.get();
            pointer_.pressed = {};
            // a click is a press and a release on the same button
            if (pressed && HitTest(world, mouse_) == pressed) pressed->Press();
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            // SDL gives touch positions as fractions of the window: x = 0.5 in a window 1280 wide
            // becomes 640.
            fingers_[e.tfinger.fingerId] = {e.tfinger.x * float(width()), e.tfinger.y * float(height())};
            break;
        case SDL_FINGERUP:
            fingers_.erase(e.tfinger.fingerId);
            break;
        default:
            break;
    }
}

// A full-screen ad takes the menu keys as it takes every click: the back key closes it.
bool GameWindow::OverlayTakes(World& world, std::optional<input::Command> menu) {
    if (!menu) return false;
    auto* layers = world.GetService<OverlayLayers>();
    // The overlay is told only whether the key was the back key; its answer decides if the game
    // sees the command.
    return layers && layers->Describe(world).Key(*menu == input::Command::MenuBack);
}

GameWindow::Events GameWindow::Poll(World& world) {
    Events out;
    input::FrameInput in;
    // Bindings are refreshed before any event is read, so a changed key counts from this frame on.
    controls_.SetBindings(input::PlayerInput::Of(world).bindings);
    // The wish is used up even when the window is already in the wanted state, so it cannot undo a
    // later toggle by key.
    if (auto& display = ui::DisplaySettings::Of(world); display.fullscreenWanted) {
        if (*display.fullscreenWanted != fullscreen()) ToggleFullscreen();
        display.fullscreenWanted.reset();
    }
    SDL_Event e;
    auto command = [&](std::optional<input::Command> c) {
        if (!c) return;
        if (*c == input::Command::ToggleFullscreen)
            ToggleFullscreen();
        else
            in.commands.push_back(*c);
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // the game may ask first (a level being played); see below
                in.closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                // The releases of held keys may go to another window once focus is lost, so
                // everything held is let go here.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    in.focusLost = true;
                    controls_.ReleaseAll();
                    fingers_.clear();
                    mouseDown_ = false;
                }
                break;
            case SDL_KEYDOWN:
                if (auto k = input::KeyFromSdl(e.key.keysym.sym)) {
                    const bool repeat = e.key.repeat != 0;
                    // A key held down moves through a menu once, not at the keyboard's repeat
                    // rate.
                    const auto menu = repeat ? std::nullopt : input::MenuCommand(*k, controls_.bindings());
                    if (!repeat) in.keysPressed.push_back(*k);
                    // The control state hears of the key before the overlay is asked, so it stays
                    // in step with the keyboard; when the overlay takes the key only the commands
                    // are dropped.
                    const auto press = controls_.KeyDown(*k, repeat);
                    if (OverlayTakes(world, menu)) break;
                    command(press);
                    command(menu);
                }
                break;
            case SDL_KEYUP:
                if (auto k = input::KeyFromSdl(e.key.keysym.sym)) command(controls_.KeyUp(*k));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    // The added event carries a device index, while the later events carry the
                    // instance id, so pads_ is keyed by the latter. Opening a known pad again only
                    // raises SDL's count of opens, which the close below evens out.
                    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                    if (pads_.count(id))
                        SDL_GameControllerClose(pad);
                    else
                        pads_[id] = pad;
                    Debug::Log(std::string("controller connected: ") +
                               (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed"));
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                    SDL_GameControllerClose(it->second);
                    pads_.erase(it);
                    controls_.RemovePad(e.cdevice.which);
                    Debug::Log("controller disconnected");
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (auto b = input::PadButtonFromSdl(e.cbutton.button)) {
                    const auto press = controls_.ButtonDown(e.cbutton.which, *b);
                    const auto menu = input::MenuCommand(*b, controls_.bindings());
                    in.buttonsPressed.push_back(*b);
                    if (OverlayTakes(world, menu)) break;
                    command(press);
                    command(menu);
                }
                break;
            case SDL_CONTROLLERBUTTONUP:
                if (auto b = input::PadButtonFromSdl(e.cbutton.button))
                    command(controls_.ButtonUp(e.cbutton.which, *b));
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (auto a = input::PadAxisFromSdl(e.caxis.axis)) {
                    const auto menu =
                        controls_.Axis(e.caxis.which, *a, input::AxisValueFromSdl(e.caxis.value));
                    if (!OverlayTakes(world, menu)) command(menu);
                }
                break;
            default:
                Pointer(world, e);
                break;
        }
    }
    // Called for its side effect: it writes the window's size into the layout that the hit test
    // below uses.
    Layout(world);
    // mouse_ starts at -1, so nothing is hovered until the mouse has been seen.
    pointer_.hovered = mouse_.x >= 0 ? HitTest(world, mouse_) : nullptr;
    // Hands the held pedals to controls_, so it must come before Drive is asked.
    UpdatePedals(world);
    in.drive = controls_.Drive();
    input::PlayerInput& player = input::PlayerInput::Of(world);
    // Read now, because the move into Publish gives the frame's input away.
    const bool close = in.closeRequested;
    player.Publish(std::move(in));
    // Read after Publish, so a change shows in this frame's picture but takes presses only from
    // the next Poll.
    pedals_.visible = player.showPedals;
    // The close request quits only if nothing took it during Publish.
    out.quit = close && !player.closeTaken;
    return out;
}

void GameWindow::Draw(World& world) {
    int pw = 0, ph = 0;
    // Rendering needs real pixels, which on a high-DPI screen outnumber the window units used for
    // input.
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    DrawAt(world, pw, ph);
}

void GameWindow::Present(World& world) {
    Draw(world);
    SDL_GL_SwapWindow(window_);
}

Status GameWindow::Screenshot(World& world, const std::string& path) {
    Draw(world);
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    if (pw <= 0 || ph <= 0) return Error{"the window has no size"};
    std::vector<uint8_t> pixels(size_t(pw) * ph * 3);
    // The default alignment of 4 pads rows: 5 pixels of RGB are 15 bytes but would be written as
    // 16, running past the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The picture just drawn is in the back buffer and has not been swapped; after a swap its
    // contents would be undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, pw, ph, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom to top
    const size_t row = size_t(pw) * 3;
    std::vector<uint8_t> flipped(pixels.size());
    // With 720 rows, y = 0 copies row 719 and y = 719 copies row 0.
    for (int y = 0; y < ph; ++y)
        std::copy_n(&pixels[size_t(ph - 1 - y) * row], row, &flipped[size_t(y) * row]);
    return WritePng(path, pw, ph, 3, flipped.data());
}

}  // namespace engine::render
