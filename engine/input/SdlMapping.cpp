/*
 * Translates SDL's key codes, controller buttons, axes and raw axis readings into the control
 * table's enums and float range. Each function is a lookup or calculation on its argument alone,
 * so they can be called in any order. A code with no counterpart gives nullopt, which the caller
 * has to check before using the result.
 */
#include "engine/input/SdlMapping.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <algorithm>
#include <string>

namespace engine::input {

// Takes key codes, not scancodes, so a letter follows the keyboard's layout rather than the key's
// position.
std::optional<Key> KeyFromSdl(int k) {
    switch (k) {
        case SDLK_w:
            return Key::W;
        case SDLK_a:
            return Key::A;
        case SDLK_s:
            return Key::S;
        case SDLK_d:
            return Key::D;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_h:
            return Key::H;
        case SDLK_r:
            return Key::R;
        case SDLK_p:
            return Key::P;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_F11:
            return Key::F11;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_c:
            return Key::C;
        // Both Enter keys give one Key, as do the left and right Shift and Ctrl below, so a
        // binding cannot tell the two apart.
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return Key::Ctrl;
        default:
            break;
    }
    // the other letters and the digits, which only a rebinding gives a meaning
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    // Letters go through their names because Key lists W, A, S, D first and not the alphabet, so
    // an offset from Key::A would pick the wrong key. SDLK_j is 9 past SDLK_a, which makes "J".
    // The digits above do stand in order in Key, so there an offset is enough.
    if (k >= SDLK_a && k <= SDLK_z) return KeyNamed(std::string(1, char('A' + (k - SDLK_a))));
    return std::nullopt;
}

std::optional<PadButton> PadButtonFromSdl(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DPadRight;
        default:
            return std::nullopt;
    }
}

// The right stick's axes fall to the default and give nullopt, so moving it drives nothing.
std::optional<PadAxis> PadAxisFromSdl(int a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return PadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return PadAxis::RightTrigger;
        default:
            return std::nullopt;
    }
}

float AxisValueFromSdl(int raw) {
    // The negative side reaches one step further than the positive: -32768 / 32767 is about
    // -1.00003, which the clamp brings back to -1. A trigger's 0 to 32767 becomes 0 to 1. No dead
    // zone is applied here.
    return std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace engine::input
