#include "game/menus/TruckInfoScript.h"

namespace game {}  // namespace game
