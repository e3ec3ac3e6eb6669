#pragma once
#include "engine/core/Behaviour.h"

namespace engine::input {
struct FrameInput;
}

namespace game {

// On the level controller: what the player's keys and buttons ask of the level being played
// (pause and resume, the horn, the radio, putting the truck back on the road), and the pause when
// the game window loses focus.
class LevelKeys : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(LevelKeys);
    void OnEnable() override;
    void OnDisable() override;

private:
    void Hear(const engine::input::FrameInput& frame);

    int listener_ = 0;
};

}  // namespace game
