#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// What a truck in the garage costs.
class TruckInfoScript : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(TruckInfoScript);
    int price = 0;
};

}  // namespace game
