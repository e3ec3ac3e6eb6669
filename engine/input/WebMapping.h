#pragma once
#include <optional>
#include <string>

#include "engine/input/Controls.h"

// The browser's keys (KeyboardEvent.key, as the keyboard's layout names them, the way SDL's key
// codes do) and the standard Gamepad API layout's buttons and axes, as the control table names them.
namespace engine::input {

std::optional<Key> KeyFromDom(const std::string& key);
// Buttons by their index in the standard layout; the triggers (6 and 7) are axes below.
std::optional<PadButton> PadButtonFromWeb(int index);
// The sticks by their index in the standard layout's axes.
std::optional<PadAxis> PadAxisFromWeb(int index);
// The standard layout's analog trigger buttons.
std::optional<PadAxis> TriggerFromWeb(int buttonIndex);

}  // namespace engine::input
