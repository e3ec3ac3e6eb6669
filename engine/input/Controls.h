#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DriveControls.h"
#include "engine/core/Math.h"

// The player's controls as data: which keys, gamepad buttons and axes drive the truck and which
// trigger an operation. No window system here, so the table is tested headless.
namespace engine::input {

// The first keys are those of the default bindings; the rest can be bound on the controls page.
enum class Key {
    W,
    A,
    S,
    D,
    Up,
    Down,
    Left,
    Right,
    Space,
    H,
    R,
    P,
    Escape,
    F11,
    Backspace,
    C,
    Enter,
    B,
    E,
    F,
    G,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    Q,
    T,
    U,
    V,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Tab,
    Shift,
    Ctrl,
    Count
};
enum class PadButton {
    A,
    B,
    X,
    Y,
    Start,
    Back,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};
enum class PadAxis { LeftX, LeftY, LeftTrigger, RightTrigger, Count };

// What a held key or button does while it is held.
enum class Control { Forward, Back, SteerLeft, SteerRight, Handbrake };
// What a press (or, for the horn, a release) asks of the game.
enum class Command {
    HornOn,
    HornOff,
    Radio,
    Pause,
    ToggleFullscreen,
    Recover,
    CameraView,
    // the menus': move the focus, press the focused button, press the screen's way back
    MenuUp,
    MenuDown,
    MenuLeft,
    MenuRight,
    MenuPress,
    MenuBack,
};
bool IsMenuCommand(Command c);

struct KeyBinding {
    Key key;
    std::optional<Control> control;
    std::optional<Command> press;  // on the first press, not on key repeat
    std::optional<Command> release;
};
struct PadBinding {
    PadButton button;
    std::optional<Control> control;
    std::optional<Command> press;
    std::optional<Command> release;
};

// What the player can do, as the controls page lists them; each has keys and gamepad buttons.
enum class Action {
    Drive,
    Brake,
    SteerLeft,
    SteerRight,
    Handbrake,
    Horn,
    Radio,
    Pause,
    Camera,
    Recover,
    Back,
    Count
};
struct ActionInfo {
    Action action;
    const char* name;   // "Drive": the saved keys' and the page's name
    const char* label;  // "Steer left": as the controls page shows it
    const char* does;   // "steer left": as the help and the README tell it
    std::optional<Control> control;
    std::optional<Command> press;
    std::optional<Command> release;
    const char* axis;  // the gamepad's stick or trigger that does it too, or null
};
const std::vector<ActionInfo>& Actions();
const ActionInfo& Info(Action action);
std::optional<Action> ActionNamed(const std::string& name);

// Which keys and gamepad buttons each action has: first the one the controls page sets, then any
// other that does the same (Up beside W). Back is the menus' way back; the others act in a level,
// and no key or button does two of those.
struct Bindings {
    std::array<std::vector<Key>, size_t(Action::Count)> keys;
    std::array<std::vector<PadButton>, size_t(Action::Count)> pads;

    static const Bindings& Defaults();
    bool operator==(const Bindings&) const = default;
    const std::vector<Key>& KeysOf(Action a) const { return keys[size_t(a)]; }
    const std::vector<PadButton>& PadsOf(Action a) const { return pads[size_t(a)]; }

    // The action of the same kind (a level's, or the menus') `action` would take `key` from.
    std::optional<Action> KeyHolder(Action action, Key key) const;
    std::optional<Action> PadHolder(Action action, PadButton button) const;
    // Whether the key or button can be given to the action at all: the menus' own moving and
    // pressing keys and F11 stay where they are.
    static bool CanBind(Action action, Key key);
    static bool CanBind(Action action, PadButton button);
    // Makes `key` the action's first key; the action that held it takes the key it replaces, so
    // the two swap. False, and nothing changed, when it cannot be bound.
    bool BindKey(Action action, Key key);
    bool BindPad(Action action, PadButton button);

    // Saved as the names, space-separated ("W Up"); a text that names no key leaves the default.
    std::string KeysText(Action a) const;
    std::string PadsText(Action a) const;
    void SetKeysText(Action a, const std::string& text);
    void SetPadsText(Action a, const std::string& text);
};

// The bindings as the help, the manual page and the README tell them: the keys (or the gamepad's
// buttons) and what they do, one row an action, the keys first, then the gamepad's.
struct BindingRow {
    std::string keys;
    std::string does;
};
std::vector<BindingRow> DescribeBindings(const Bindings& bindings);
// The same as the README's indented lines, keys in a column of their own.
std::string BindingsText(const Bindings& bindings);

// The default bindings as key and button tables (F11 beside them: it is no action of the game).
const std::vector<KeyBinding>& KeyBindings();
// What a first press asks of the menus, if anything, beside what its binding does in a level.
std::optional<Command> MenuCommand(Key key);
std::optional<Command> MenuCommand(PadButton button);
std::optional<Command> MenuCommand(Key key, const Bindings& bindings);
std::optional<Command> MenuCommand(PadButton button, const Bindings& bindings);
// A key by the name a script gives it ("Up", "Enter", "Escape", "P"...).
std::optional<Key> KeyNamed(const std::string& name);
std::string KeyName(Key key);
std::optional<PadButton> PadButtonNamed(const std::string& name);
std::string PadButtonName(PadButton button);
const std::vector<PadBinding>& PadBindings();

inline constexpr float kStickDeadZone = 0.15f;
inline constexpr float kTriggerDeadZone = 0.05f;
// The left stick steps the menu focus once each time it is pushed past this, and again only
// after it has come back inside kStickRest.
inline constexpr float kStickStep = 0.6f;
inline constexpr float kStickRest = 0.3f;
// Zero inside the dead zone, then rising linearly to 1 at full deflection (sign kept).
float ApplyDeadZone(float value, float deadZone);

// The player's wish: how hard forward and back are held, steering -1 (left) .. 1 (right).
struct DriveIntent {
    float forward = 0;
    float back = 0;
    float steer = 0;
    float handbrake = 0;
    // A stick's deflection, meant as it is; otherwise keys or buttons, which only say on or off
    // and are eased in and out by whoever drives with them (KeySteering).
    bool steerAnalogue = false;
    bool active() const { return forward > 0 || back > 0 || steer != 0 || handbrake > 0; }
};

// Back brakes while the truck rolls forward and reverses once it has stopped; forward brakes
// while it rolls backwards. `forwardSpeed` is in m/s along the truck, negative in reverse.
DriveControls ToDriveControls(const DriveIntent& intent, float forwardSpeed);
inline constexpr float kRollingSpeed = 0.5f;  // m/s

// Steering held on keys, eased so a keyboard can hold a lane: a key held at rest reaches full lock
// in kKeySteerSeconds, slower as the truck goes faster (kKeySteerSecondsAtTop at its top speed),
// and a key let go comes back to the centre in kKeyCentreSeconds; `rate` is the player's
// sensitivity (1 as designed, 1.5 half as fast again).
inline constexpr float kKeySteerSeconds = 0.3f;
inline constexpr float kKeySteerSecondsAtTop = 1.2f;
inline constexpr float kKeyCentreSeconds = 0.15f;
// The eased steering `dt` seconds on from `current`, with `held` (-1, 0 or 1) on the keys;
// `speedShare` is the truck's speed over its top speed.
float KeySteering(float current, float held, float speedShare, float dt, float rate = 1);

// Held keys, buttons and axes of every source, and the commands their events raise.
class ControlState {
public:
    ControlState() = default;
    explicit ControlState(const Bindings& bindings) : bindings_(bindings) {}
    const Bindings& bindings() const { return bindings_; }
    // Keys held under the old bindings stay held; what they do follows the new ones.
    void SetBindings(const Bindings& bindings) {
        if (!(bindings == bindings_)) bindings_ = bindings;
    }

    std::optional<Command> KeyDown(Key key, bool repeat = false);
    std::optional<Command> KeyUp(Key key);
    std::optional<Command> ButtonDown(int pad, PadButton button);
    std::optional<Command> ButtonUp(int pad, PadButton button);
    // Sticks -1 .. 1, triggers 0 .. 1, before the dead zone; the left stick's push is a menu step.
    std::optional<Command> Axis(int pad, PadAxis axis, float value);
    void RemovePad(int pad);
    // What the on-screen pedals and steering buttons hold.
    void SetTouch(const DriveIntent& touch) { touch_ = touch; }
    // Lets go of everything (the window lost focus).
    void ReleaseAll();

    DriveIntent Drive() const;

private:
    struct Pad {
        std::array<bool, size_t(PadButton::Count)> buttons{};
        std::array<float, size_t(PadAxis::Count)> axes{};
        std::array<bool, 2> stickPushed{};  // left stick x, y: stepped and not back at rest
    };
    const ActionInfo* KeyAction(Key key) const;
    const ActionInfo* PadAction(PadButton button) const;

    Bindings bindings_ = Bindings::Defaults();
    std::array<bool, size_t(Key::Count)> keys_{};
    std::map<int, Pad> pads_;
    DriveIntent touch_;
};

// The on-screen steering buttons and pedals. Each keeps to a corner of the screen: its anchor
// (a corner, 0 or 1 each way, which is its pivot too), the offset from it and its size in reference
// units. Whoever lays out the screen sets where each one is, in window units.
struct PedalLayout {
    struct Area {
        Control control;
        Vec2 anchor, position, size;
        float x = 0, y = 0, w = 0, h = 0;  // placed, window units
        bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    };
    std::vector<Area> areas;

    static PedalLayout Default();
    const Area* At(Vec2 point) const;
    // What pointers held at these window points ask for.
    DriveIntent Intent(const std::vector<Vec2>& pointers) const;
};

}  // namespace engine::input
