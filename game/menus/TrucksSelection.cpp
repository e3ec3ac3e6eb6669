#include "game/menus/TrucksSelection.h"

namespace game {

int TrucksSelection::vehicleIndex = 0;

}  // namespace game
