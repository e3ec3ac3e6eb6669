#pragma once
#include "engine/audio/SoftMixer.h"
#include "engine/core/World.h"

namespace engine {

// Makes a SoftMixer playing through the browser's OpenAL the World's mixer. A page has no sound
// thread: the buffers are topped up at the end of every frame. Browsers start sound only after
// the player touches or presses something, which resumes it. When no device opens, the World
// keeps the null mixer and one log line says why. Returns whether sound is on.
bool InstallWebAudio(World& world);

}  // namespace engine
