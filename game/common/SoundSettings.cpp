#include "game/common/SoundSettings.h"

namespace game {

void ApplySoundSettings(engine::World&) {}

}  // namespace game
