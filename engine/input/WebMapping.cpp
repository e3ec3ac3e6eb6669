/*
 * Translates what a browser reports, key names and gamepad indices, into the control table's
 * enums. Keys are tried against a table of names first, then as a single digit or letter. A
 * gamepad's buttons array is split between two functions, since its triggers count as axes here,
 * while the sticks come from the axes array. Whatever has no counterpart gives nullopt.
 */
#include "engine/input/WebMapping.h"

#include <array>
#include <utility>

namespace engine::input {

std::optional<Key> KeyFromDom(const std::string& key) {
    // Several names may lead to one Key, as browsers have not all used the same ones: "Esc" and
    // "Escape" are both Key::Escape. The match is exact, capitals included.
    static const std::array<std::pair<const char*, Key>, 16> named{{{"ArrowUp", Key::Up},
                                                                    {"ArrowDown", Key::Down},
                                                                    {"ArrowLeft", Key::Left},
                                                                    {"ArrowRight", Key::Right},
                                                                    {" ", Key::Space},
                                                                    {"Spacebar", Key::Space},
                                                                    {"Escape", Key::Escape},
                                                                    {"Esc", Key::Escape},
                                                                    {"F11", Key::F11},
                                                                    {"Backspace", Key::Backspace},
                                                                    {"Enter", Key::Enter},
                                                                    {"Tab", Key::Tab},
                                                                    {"Shift", Key::Shift},
                                                                    {"Control", Key::Ctrl},
                                                                    {"Up", Key::Up},
                                                                    {"Down", Key::Down}}};
    for (const auto& [name, k] : named)
        if (key == name) return k;
    // Drops the empty string, names the table lacks such as "Alt", and letters beyond ASCII, which
    // take more than one byte in UTF-8. After this key[0] is the whole text.
    if (key.size() != 1) return std::nullopt;
    const char c = key[0];
    // Relies on Num0 to Num9 standing in order in Key: "7" is 7 past Num0, so Num7.
    if (c >= '0' && c <= '9') return Key(int(Key::Num0) + (c - '0'));
    // a letter with Shift held is the same key
    if (c >= 'a' && c <= 'z') return KeyNamed(std::string(1, char(c - 'a' + 'A')));
    if (c >= 'A' && c <= 'Z') return KeyNamed(std::string(1, c));
    return std::nullopt;
}

// Indices 6 and 7 give nullopt here because TriggerFromWeb takes them.
std::optional<PadButton> PadButtonFromWeb(int index) {
    switch (index) {
        case 0:
            return PadButton::A;
        case 1:
            return PadButton::B;
        case 2:
            return PadButton::X;
        case 3:
            return PadButton::Y;
        case 4:
            return PadButton::LeftShoulder;
        case 5:
            return PadButton::RightShoulder;
        case 8:
            return PadButton::Back;
        case 9:
            return PadButton::Start;
        case 12:
            return PadButton::DPadUp;
        case 13:
            return PadButton::DPadDown;
        case 14:
            return PadButton::DPadLeft;
        case 15:
            return PadButton::DPadRight;
        default:
            return std::nullopt;
    }
}

// Axes 2 and 3, the right stick, are not used.
std::optional<PadAxis> PadAxisFromWeb(int index) {
    if (index == 0) return PadAxis::LeftX;
    if (index == 1) return PadAxis::LeftY;
    return std::nullopt;
}

// Takes an index into the buttons, not the axes: 6 here is the left trigger.
std::optional<PadAxis> TriggerFromWeb(int buttonIndex) {
    if (buttonIndex == 6) return PadAxis::LeftTrigger;
    if (buttonIndex == 7) return PadAxis::RightTrigger;
    return std::nullopt;
}

}  // namespace engine::input
