#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// What a truck in the garage costs.
class TruckInfoScript : public engine::Behaviour {
public:
    int price = 0;

    const engine::MethodTable& methods() const override;
};

}  // namespace game
