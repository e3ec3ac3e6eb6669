/*
 * Builds the numbered save keys by appending an index in plain decimal to a fixed prefix.
 */
#include "game/progress/ProgressKeys.h"

namespace game::keys {

std::string TruckKey(int index) {
    return std::string(TruckPrefix) + std::to_string(index);
}

std::string BestTimeLeftKey(int level) {
    return std::string(BestTimeLeftPrefix) + std::to_string(level);
}

}  // namespace game::keys
