#pragma once
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/DriveControls.h"
#include "engine/core/Math.h"

// The player's controls as data: which keys, gamepad buttons and axes drive the truck and which
// trigger an operation. No window system here, so the table is tested headless.
namespace engine::input {

enum class Key { W, A, S, D, Up, Down, Left, Right, Space, H, R, P, Escape, F11, Count };
enum class PadButton { A, B, X, Y, Start, Back, LeftShoulder, RightShoulder, Count };
enum class PadAxis { LeftX, LeftY, LeftTrigger, RightTrigger, Count };

// What a held key or button does while it is held.
enum class Control { Forward, Back, SteerLeft, SteerRight, Handbrake };
// What a press (or, for the horn, a release) asks of the game.
enum class Command { HornOn, HornOff, Radio, Pause, ToggleFullscreen };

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

const std::vector<KeyBinding>& KeyBindings();
const std::vector<PadBinding>& PadBindings();

inline constexpr float kStickDeadZone = 0.15f;
inline constexpr float kTriggerDeadZone = 0.05f;
// Zero inside the dead zone, then rising linearly to 1 at full deflection (sign kept).
float ApplyDeadZone(float value, float deadZone);

// The player's wish: how hard forward and back are held, steering -1 (left) .. 1 (right).
struct DriveIntent {
    float forward = 0;
    float back = 0;
    float steer = 0;
    float handbrake = 0;
    bool active() const { return forward > 0 || back > 0 || steer != 0 || handbrake > 0; }
};

// Back brakes while the truck rolls forward and reverses once it has stopped; forward brakes
// while it rolls backwards. `forwardSpeed` is in m/s along the truck, negative in reverse.
DriveControls ToDriveControls(const DriveIntent& intent, float forwardSpeed);
inline constexpr float kRollingSpeed = 0.5f;  // m/s

// Held keys, buttons and axes of every source, and the commands their events raise.
class ControlState {
public:
    std::optional<Command> KeyDown(Key key, bool repeat = false);
    std::optional<Command> KeyUp(Key key);
    std::optional<Command> ButtonDown(int pad, PadButton button);
    std::optional<Command> ButtonUp(int pad, PadButton button);
    // Sticks -1 .. 1, triggers 0 .. 1, before the dead zone.
    void Axis(int pad, PadAxis axis, float value);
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
    };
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
