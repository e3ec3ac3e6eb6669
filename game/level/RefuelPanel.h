#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Shows its object for a moment after a fuel stop; its relay brings the driving interface back.
class RefuelPanel : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(RefuelPanel);
    float seconds = 2;

    void OnEnable() override;
    void Close();
    const engine::MethodTable& methods() const override;
};

}  // namespace game
