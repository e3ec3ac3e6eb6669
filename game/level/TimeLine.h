#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

// Receives a finish cut-scene's signals; they act on the current level of the level controller.
class TimeLine : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(TimeLine);
    engine::Ref<engine::GameObject> chr1;  // shown before the swap
    engine::Ref<engine::GameObject> chr2;  // shown after it

    void ChtrOff();
    void CameraOff();
    void finishCutSceneOff();
    void finishPointOff();
    const engine::MethodTable& methods() const override;
};

}  // namespace game
