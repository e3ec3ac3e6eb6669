#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {
class World;
namespace input {
struct FrameInput;
}
}  // namespace engine

namespace game {

class MenuKeys;

// In a level: closing the window asks first, as quitting from the main menu does. What is saved
// stays saved either way; Yes quits, No plays on. Where there is none, the window closes at once.
class LeaveQuestion : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(LeaveQuestion);
    engine::Ref<engine::GameObject> dialogue;
    engine::Ref<MenuKeys> keys;
    // Called as it asks (the level's pause).
    engine::Ref<engine::Behaviour> askTarget;
    std::string askMethod;

    void YesButton();
    void NoButton();

    // While the question is up, or was answered by the input being heard now.
    static bool Holding(engine::World& world);

    void OnEnable() override;
    void OnDisable() override;
    const engine::MethodTable& methods() const override;

private:
    void Hear(const engine::input::FrameInput& frame);
    int listener_ = 0;
    bool keysBack_ = false;
    uint64_t closedAt_ = 0;
};

// Asks the window's close before it happens (a level being played) or lets it through.
// Without a window, a scenario's close comes here too.
void RequestClose(engine::World& world);

}  // namespace game
