#pragma once
#include <optional>

#include "engine/input/Controls.h"

// SDL's key codes and game-controller buttons and axes, as the control table names them.
namespace engine::input {

std::optional<Key> KeyFromSdl(int sdlKeycode);
std::optional<PadButton> PadButtonFromSdl(int sdlControllerButton);
std::optional<PadAxis> PadAxisFromSdl(int sdlControllerAxis);
// SDL reports sticks from -32768 to 32767 and triggers from 0 to 32767.
float AxisValueFromSdl(int raw);

}  // namespace engine::input
