#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/Controls.h"

namespace engine {
class Button;
}

namespace game {

// A screen's keyboard and gamepad: the arrows, the d-pad and the left stick move the focus
// between the buttons a click could reach (those of the topmost panel), Enter, Space and A press
// the focused one, and Escape and B press the screen's way back (Back, No, OK, close), or call
// `backTarget.backMethod` when the screen shows none.
class MenuKeys : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(MenuKeys);
    // Buttons under these never take the focus (a level's driving controls).
    std::vector<engine::Ref<engine::GameObject>> skip;
    // Off in a level, where the same key pauses.
    bool backKey = true;
    engine::Ref<engine::Behaviour> backTarget;
    std::string backMethod;

    // What one menu command does here; the others are left alone.
    void Hear(engine::input::Command command);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<engine::Button*> Reachable();
    void Back();

    int listener_ = 0;
};

}  // namespace game
