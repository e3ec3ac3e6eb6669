#include "game/progress/ProgressKeys.h"

namespace game::keys {

std::string TruckKey(int index) {
    return std::string(TruckPrefix) + std::to_string(index);
}

}  // namespace game::keys
