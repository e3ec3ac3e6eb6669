#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// The garage.
class TrucksSelection : public engine::Behaviour {
public:
    // The truck shown and chosen in the garage; 0 until the garage sets it.
    static int vehicleIndex;
};

}  // namespace game
