#pragma once
#include "engine/audio/SoftMixer.h"
#include "engine/core/World.h"

namespace engine {

// Opens the default sound device through SDL and makes a SoftMixer playing into it the World's
// mixer. When no device opens, the World keeps the null mixer and one log line says why.
// Returns whether sound is on.
bool InstallSdlAudio(World& world);

}  // namespace engine
