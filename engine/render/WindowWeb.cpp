/*
 * Runs the game's window on a browser canvas with a WebGL 2 context, through Emscripten's
 * callbacks. The browser calls the handlers between frames; they gather keys and commands in a
 * pending input and change the window's pointer state directly. Poll takes the pending input, adds
 * what it reads from the gamepads, works out hover and pedals, and publishes the frame. Keys,
 * mouse and touches need the World that Poll records, so they are ignored before the first Poll.
 * The handlers' state is static and serves one window at a time.
 */
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/WebMapping.h"
#include "engine/render/Gl.h"
#include "engine/render/Png.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Display.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/Widgets.h"

// WindowWeb.js
extern "C" {
// Takes 1 to enter fullscreen and 0 to leave it. C linkage keeps the plain name that the script's
// side goes by.
void roadhaul_set_fullscreen(int on);
int roadhaul_is_fullscreen();
}

namespace engine::render {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int64_t kMouse = -1;  // the mouse's pointer id beside the touches' own

// The canvas's size on the page, in CSS pixels: the window units.
Vec2 CssSize() {
    // Zeros stand if the canvas cannot be measured, which callers then see as an empty size.
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    return {float(w), float(h)};
}

// Gives the canvas as many pixels as the screen shows of it: sharp at any devicePixelRatio and
// after every resize or turn of a phone.
void FitCanvas() {
    const Vec2 css = CssSize();
    // A page zoomed out can report a ratio below 1; it counts as 1, so the canvas does not drop
    // below one pixel per CSS pixel.
    const double dpr = std::max(emscripten_get_device_pixel_ratio(), 1.0);
    // A canvas 393 CSS pixels wide at a ratio of 2.75 gives 1080.75, rounded to 1081. An empty
    // canvas still gets one pixel each way.
    const int w = std::max(int(std::lround(css.x * dpr)), 1), h = std::max(int(std::lround(css.y * dpr)), 1);
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
    // Setting a canvas's size clears it even when the numbers are the same, so it is done only on
    // a change.
    if (cw != w || ch != h) emscripten_set_canvas_element_size(kCanvas, w, h);
}

}  // namespace

// The browser's events, taken as they come (between frames, never inside one) into the window's
// input: a press inside its own handler may ask for fullscreen, which browsers allow only then.
struct WebEvents {
    // Null until the first Poll and again once the window is destroyed; the key, mouse and touch
    // handlers check it before they use it.
    static inline World* world = nullptr;  // the World the last Poll was for
    // What the handlers have gathered since the last Poll, which empties it.
    static inline input::FrameInput pending;
    static inline std::optional<int64_t> presser;  // the pointer holding a button or a slider
    static inline EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    // Each connected pad as it was last frame, by its index in the browser's list.
    static inline std::map<int, EmscriptenGamepadEvent> pads;

    // Toggles fullscreen at once, while the browser's handler is still running; other commands
    // wait in pending for the next Poll.
    static void Command(GameWindow& w, std::optional<input::Command> c) {
        if (!c) return;
        if (*c == input::Command::ToggleFullscreen)
            w.ToggleFullscreen();
        else
            pending.commands.push_back(*c);
    }

    // Carries out a wish the game left in its display settings, and uses it up even if the window
    // is already in that state. The pointer handlers call this last, since a button pressed there
    // may just have made the wish.
    static void FullscreenWish(GameWindow& w) {
        if (!world) return;
        if (auto& display = ui::DisplaySettings::Of(*world); display.fullscreenWanted) {
            if (*display.fullscreenWanted != w.fullscreen()) w.ToggleFullscreen();
            display.fullscreenWanted.reset();
        }
    }

    static EM_BOOL Key(int type, const EmscriptenKeyboardEvent* e, void* self) {
        auto& w = *static_cast<GameWindow*>(self);
        const auto k = input::KeyFromDom(e->key);
        // False leaves the event to the browser, so keys the game does not know keep their usual
        // effect.
        if (!k || !world) return false;
        if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
            const bool repeat = e->repeat != 0;
            const auto menu = repeat ? std::nullopt : input::MenuCommand(*k, w.controls_.bindings());
            if (!repeat) pending.keysPressed.push_back(*k);
            // The control state hears of the key even if the overlay then takes its commands, so
            // it stays in step with the keyboard.
            const auto press = w.controls_.KeyDown(*k, repeat);
            if (!GameWindow::OverlayTakes(*world, menu)) {
                Command(w, press);
                Command(w, menu);
            }
        } else {
            // A release is not offered to the overlay, so a key cannot stay held because an ad
            // came up in between.
            Command(w, w.controls_.KeyUp(*k));
        }
        // the page does not scroll under the arrows and the space bar; the browser's own
        // shortcuts keep working
        return !(e->ctrlKey || e->metaKey || e->altKey);
    }

    // Offers a press to the overlay, then the pedals, then a button, then a slider. The caller
    // must have checked that world is set.
    static void Down(GameWindow& w, Vec2 p, int64_t id) {
        PlacePedals(w.pedals_.layout, w.Layout(*world));
        if (id != kMouse) w.fingers_[id] = p;
        if (auto* layers = world->GetService<OverlayLayers>(); layers && layers->Describe(*world).Click(p))
            return;
        if (id == kMouse) w.mouseDown_ = true;
        // A finger on a pedal does not become the presser, so a second finger can still press a
        // button while the first holds the throttle.
        if (w.pedals_.visible && w.pedals_.layout.At(p)) return;
        if (presser) return;  // one pointer at a time presses buttons
        w.pointer_.pressed = HitTest(*world, p);
        if (w.pointer_.pressed) {
            // Remembering the pointer lets Move and Up tell it from the others that may be down.
            presser = id;
        } else if (Slider* s = SliderAt(*world, p)) {
            w.dragged_ = Ref<Slider>(s);
            presser = id;
            SlideTo(*s, p);
        }
    }

    static void Move(GameWindow& w, Vec2 p, int64_t id) {
        // Only the mouse moves mouse_, so fingers do not cause hovering.
        if (id == kMouse)
            w.mouse_ = p;
        else
            w.fingers_[id] = p;
        // An empty presser equals no id, so nothing slides unless this very pointer took hold of
        // the slider.
        if (presser == id)
            if (Slider* s = w.dragged_.get()) SlideTo(*s, p);
    }

    // Lets go of the pedals for any pointer, but ends a press only for the one that began it:
    // lifting the steering finger leaves a button held by another finger alone.
    static void Up(GameWindow& w, Vec2 p, int64_t id, bool cancelled) {
        if (id == kMouse)
            w.mouseDown_ = false;
        else
            w.fingers_.erase(id);
        if (presser != id) return;
        presser.reset();
        w.dragged_ = {};
        // The press is cleared before Press runs, so the button's action finds no button held. A
        // cancelled touch clears it too but does not click.
        Button* pressed = w.pointer_.pressed.get();
        w.pointer_.pressed = {};
        // a click is a press and a release on the same button
        if (!cancelled && pressed && HitTest(*world, p) == pressed) pressed->Press();
    }

    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto& w = *static_cast<GameWindow*>(self);
        if (!world) return false;
        // Client coordinates are CSS pixels from the corner of the page's view. They match the
        // window units as long as the canvas starts in that corner.
        const Vec2 p{float(e->clientX), float(e->clientY)};
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                Move(w, p, kMouse);
                // Moves are heard on the whole page, so they are not claimed and the browser can
                // still act on them.
                return false;
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                // Button 0 is the main one, usually the left; the others stay with the browser.
                if (e->button != 0) return false;
                // Hover and pedals read mouse_, so it is set here as well, in case no move came
                // before the press.
                w.mouse_ = p;
                Down(w, p, kMouse);
                break;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (e->button != 0) return false;
                w.mouse_ = p;
                Up(w, p, kMouse, false);
                break;
            default:
                return false;
        }
        FullscreenWish(w);
        return true;
    }

    // Every finger is a pointer of its own: one holds the throttle while another steers.
    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto& w = *static_cast<GameWindow*>(self);
        // Touches are claimed even before there is a World, so the browser does not turn them into
        // mouse events.
        if (!world) return true;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list also holds fingers that are down but did nothing in this event; without
            // this check they would be pressed or lifted along with the one that did.
            if (!t.isChanged) continue;
            const Vec2 p{float(t.clientX), float(t.clientY)};
            const int64_t id = int64_t(t.identifier);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
                Down(w, p, id);
            else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
                Move(w, p, id);
            else
                Up(w, p, id, type == EMSCRIPTEN_EVENT_TOUCHCANCEL);
        }
        // Browsers do not take a finger's movement as leave to go fullscreen.
        if (type != EMSCRIPTEN_EVENT_TOUCHMOVE) FullscreenWish(w);
        return true;  // no mouse events made up from the touches, no scrolling or zooming
    }

    // Forgets everything held, because the releases may never reach a page that lost focus. The
    // button held is dropped without being clicked, and the game learns of the loss at the next
    // Poll.
    static void LoseFocus(GameWindow& w) {
        pending.focusLost = true;
        w.controls_.ReleaseAll();
        w.fingers_.clear();
        w.mouseDown_ = false;
        w.dragged_ = {};
        w.pointer_.pressed = {};
        presser.reset();
    }

    static EM_BOOL Blur(int, const EmscriptenFocusEvent*, void* self) {
        LoseFocus(*static_cast<GameWindow*>(self));
        return false;
    }

    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        // Only hiding the page counts; coming back needs nothing, as all was let go before.
        if (e->hidden) LoseFocus(*static_cast<GameWindow*>(self));
        return false;
    }

    // The Gamepad API is read, not told: each frame's buttons and axes against the last frame's.
    static void PollPads(GameWindow& w, input::FrameInput& in) {
        // The sample is a snapshot that the status calls below read from. If it fails, the pads
        // stay as they were last frame.
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
        const int count = std::max(emscripten_get_num_gamepads(), 0);
        // Pads that have gone are dropped first, so a new one at the same index later starts
        // afresh. erase returns the next entry, which is why the loop has no step of its own.
        for (auto it = pads.begin(); it != pads.end();) {
            EmscriptenGamepadEvent g{};
            const bool there = it->first < count &&
                               emscripten_get_gamepad_status(it->first, &g) == EMSCRIPTEN_RESULT_SUCCESS &&
                               g.connected;
            if (there) {
                ++it;
                continue;
            }
            w.controls_.RemovePad(it->first);
            Debug::Log("controller disconnected");
            it = pads.erase(it);
        }
        for (int i = 0; i < count; ++i) {
            EmscriptenGamepadEvent g{};
            if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) continue;
            auto [at, added] = pads.try_emplace(i);
            EmscriptenGamepadEvent& last = at->second;
            // A new pad is compared against all zeros, so a button already down when it appears
            // counts as pressed in this frame.
            if (added) {
                last = EmscriptenGamepadEvent{};
                Debug::Log(std::string("controller connected: ") + (g.id[0] ? g.id : "unnamed"));
            }
            auto command = [&](std::optional<input::Command> c) {
                if (!c) return;
                if (*c == input::Command::ToggleFullscreen)
                    w.ToggleFullscreen();
                else
                    in.commands.push_back(*c);
            };
            // The event's arrays hold 64 entries, which bounds the count the browser reports.
            for (int b = 0; b < std::min(g.numButtons, 64); ++b) {
                // The Gamepad API lists triggers among the buttons, yet they have a travel: one
                // going from 0.2 to 0.6 is passed on as an axis at 0.6, and not as a button press.
                if (auto a = input::TriggerFromWeb(b)) {
                    if (g.analogButton[b] != last.analogButton[b]) {
                        const auto menu = w.controls_.Axis(i, *a, float(g.analogButton[b]));
                        if (!GameWindow::OverlayTakes(*world, menu)) command(menu);
                    }
                    continue;
                }
                const auto button = input::PadButtonFromWeb(b);
                // Only changes matter: a button down in both frames gives nothing, so holding it
                // does not repeat its command.
                if (!button || bool(g.digitalButton[b]) == bool(last.digitalButton[b])) continue;
                if (g.digitalButton[b]) {
                    const auto press = w.controls_.ButtonDown(i, *button);
                    const auto menu = input::MenuCommand(*button, w.controls_.bindings());
                    in.buttonsPressed.push_back(*button);
                    if (GameWindow::OverlayTakes(*world, menu)) continue;
                    command(press);
                    command(menu);
                } else {
                    command(w.controls_.ButtonUp(i, *button));
                }
            }
            for (int x = 0; x < std::min(g.numAxes, 64); ++x) {
                const auto a = input::PadAxisFromWeb(x);
                if (!a || g.axis[x] == last.axis[x]) continue;
                // The control state gets values from -1 to 1 even if a pad reports slightly more.
                const auto menu = w.controls_.Axis(i, *a, std::clamp(float(g.axis[x]), -1.0f, 1.0f));
                if (!GameWindow::OverlayTakes(*world, menu)) command(menu);
            }
            // Stored after both loops, since they compare against the old state.
            last = g;
        }
    }

    // The window is handed over as a raw pointer, so the listeners must be gone before it is.
    // Presses and touches are heard on the canvas alone, but keys on the whole page, as a canvas
    // gets them only while it has the focus.
    static void Listen(GameWindow* w) {
        const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
        emscripten_set_keydown_callback(page, w, true, &Key);
        emscripten_set_keyup_callback(page, w, true, &Key);
        emscripten_set_mousedown_callback(kCanvas, w, true, &Mouse);
        // a drag goes on when the pointer leaves the canvas
        emscripten_set_mousemove_callback(page, w, true, &Mouse);
        emscripten_set_mouseup_callback(page, w, true, &Mouse);
        emscripten_set_touchstart_callback(kCanvas, w, true, &Touch);
        emscripten_set_touchmove_callback(kCanvas, w, true, &Touch);
        emscripten_set_touchend_callback(kCanvas, w, true, &Touch);
        emscripten_set_touchcancel_callback(kCanvas, w, true, &Touch);
        emscripten_set_blur_callback(page, w, true, &Blur);
        emscripten_set_visibilitychange_callback(w, true, &Visibility);
    }
};

Result<std::unique_ptr<GameWindow>> GameWindow::Open(const WindowOptions& o) {
    if (!o.title.empty()) emscripten_set_window_title(o.title.c_str());
    // The canvas gets its pixel size before the context is made, so the first drawing buffer
    // already fits.
    FitCanvas();
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    // Without an alpha channel the page behind cannot show through where the scene leaves alpha
    // below 1.
    a.alpha = false;
    a.depth = true;
    a.stencil = false;
    a.antialias = false;  // as the desktop's window: no multisampling
    a.premultipliedAlpha = false;
    a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &a);
    // Emscripten returns zero or a negative error code on failure, so only a positive handle is a
    // context.
    if (context <= 0) return Error{"WebGL 2 is not available"};
    emscripten_webgl_make_context_current(context);
    // Kept before the window object exists, so that its destructor frees the context if a later
    // step fails.
    WebEvents::context = context;
    std::unique_ptr<GameWindow> w(new GameWindow());
    auto fonts = UiFonts::BakeAsync(ui::UiLayout::ScaleFor(CssSize()));
    ENGINE_ASSIGN_OR_RETURN(w->scene_, SceneRenderer::Create());
    // There is no SDL window or SDL context here, so both handles are null.
    w->ui_ = std::make_unique<UiRenderer>(nullptr, nullptr, *w->scene_, std::move(fonts));
    if (!w->ui_->dejaVuLoaded()) Debug::Log("DejaVu Sans not found: the interface uses ImGui's own font");
    // Done last, when nothing can fail any more. Moving the unique_ptr out does not move the
    // window, so the pointer the handlers hold stays good.
    WebEvents::Listen(w.get());
    return w;
}

// The listeners go first because they point at this window. The renderers follow while their
// context still exists, and the context goes last.
GameWindow::~GameWindow() {
    emscripten_html5_remove_all_event_listeners();
    WebEvents::world = nullptr;
    WebEvents::pads.clear();
    ui_.reset();
    scene_.reset();
    if (WebEvents::context > 0) emscripten_webgl_destroy_context(WebEvents::context);
    WebEvents::context = 0;
}

int GameWindow::width() const {
    // Fractions are cut off here, while FitCanvas keeps them to work out the pixels: 411.4 CSS
    // pixels are 411 window units.
    return int(CssSize().x);
}

int GameWindow::height() const {
    return int(CssSize().y);
}

bool GameWindow::fullscreen() const {
    return roadhaul_is_fullscreen() != 0;
}

void GameWindow::ToggleFullscreen() {
    roadhaul_set_fullscreen(fullscreen() ? 0 : 1);
}

// A full-screen ad takes the menu keys as it takes every click: the back key closes it.
bool GameWindow::OverlayTakes(World& world, std::optional<input::Command> menu) {
    // Most presses carry no menu command, and those go past the overlay.
    if (!menu) return false;
    auto* layers = world.GetService<OverlayLayers>();
    return layers && layers->Describe(world).Key(*menu == input::Command::MenuBack);
}

GameWindow::Events GameWindow::Poll(World& world) {
    WebEvents::world = &world;
    controls_.SetBindings(input::PlayerInput::Of(world).bindings);
    // Catches wishes made outside the pointer handlers. The browser may turn these down, since no
    // press is being handled now.
    WebEvents::FullscreenWish(*this);
    FitCanvas();
    input::FrameInput in = std::move(WebEvents::pending);
    // Moving from pending leaves its plain flags as they were; without a fresh value one loss of
    // focus would be reported every frame.
    WebEvents::pending = {};
    WebEvents::PollPads(*this, in);
    // Called to write the canvas's present size into the layout before the hit test uses it.
    Layout(world);
    pointer_.hovered = mouse_.x >= 0 ? HitTest(world, mouse_) : nullptr;
    // Passes the held pedals to controls_, so Drive must come after it, as it must after the pads
    // are read.
    UpdatePedals(world);
    in.drive = controls_.Drive();
    input::PlayerInput& player = input::PlayerInput::Of(world);
    player.Publish(std::move(in));
    // Shows or hides the pedals in this frame's picture; the pointers' handlers go by it from now
    // on.
    pedals_.visible = player.showPedals;
    return {};  // a page is closed by the browser, never asked
}

void GameWindow::Draw(World& world) {
    // Fitted again, since a screenshot may be taken without a Poll before it.
    FitCanvas();
    int pw = 0, ph = 0;
    emscripten_get_canvas_element_size(kCanvas, &pw, &ph);
    DrawAt(world, pw, ph);
}

// The browser shows the canvas once the frame's callback returns.
void GameWindow::Present(World& world) {
    Draw(world);
}

Status GameWindow::Screenshot(World& world, const std::string& path) {
    // Drawn and read back within one call, because the browser may clear the drawing buffer once
    // it has shown it.
    Draw(world);
    int pw = 0, ph = 0;
    emscripten_get_canvas_element_size(kCanvas, &pw, &ph);
    if (pw <= 0 || ph <= 0) return Error{"the window has no size"};
    // ES reads back four channels only
    std::vector<uint8_t> pixels(size_t(pw) * ph * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom to top
    std::vector<uint8_t> flipped(size_t(pw) * ph * 3);
    // Turns the rows over and drops alpha. In a 2x2 picture, x = 1, y = 0 reads pixel 3, bytes 12
    // to 14, and writes bytes 3 to 5.
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x)
            std::copy_n(&pixels[(size_t(ph - 1 - y) * pw + x) * 4], 3, &flipped[(size_t(y) * pw + x) * 3]);
    return WritePng(path, pw, ph, 3, flipped.data());
}

}  // namespace engine::render
