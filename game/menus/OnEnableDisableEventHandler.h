#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace game {

// Turns the showing and hiding of its object into events, and shows `dialogue` on every
// `counter`-th showing of any such relay in the run.
class OnEnableDisableEventHandler : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(OnEnableDisableEventHandler);
    int counter = 0;  // 0: never; a negative n counts as -n
    engine::Ref<engine::GameObject> dialogue;
    engine::Event<> onEnableEvent;
    engine::Event<> onDisableEvent;

    // Showings of every relay of this kind since the process started.
    static int showCount() { return dialogueShowCounter; }

    void OnEnable() override;
    void OnDisable() override;

private:
    static int dialogueShowCounter;
};

// The plain relay: showing and hiding its object raise the two events.
class OnEnableDisableScript : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(OnEnableDisableScript);
    engine::Event<> onEnableEvent;
    engine::Event<> onDisableEvent;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
