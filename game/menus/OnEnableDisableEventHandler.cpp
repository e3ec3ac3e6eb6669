/*
 * Relays an object's enabling and disabling as events; one of the two relays also counts its
 * enablings across all instances and opens a dialogue at intervals.
 */
#include "game/menus/OnEnableDisableEventHandler.h"

#include <cstdlib>

namespace game {

int OnEnableDisableEventHandler::dialogueShowCounter = 0;

void OnEnableDisableEventHandler::OnEnable() {
    ++dialogueShowCounter;
    // Widened first, since the lowest int has no positive counterpart. With counter -3 the
    // dialogue shows on counts 3, 6 and 9.
    const long long every = std::llabs(static_cast<long long>(counter));
    if (every != 0 && dialogueShowCounter % every == 0)
        if (engine::GameObject* d = dialogue.get()) d->SetActive(true);
    onEnableEvent.Invoke();
}

void OnEnableDisableEventHandler::OnDisable() {
    onDisableEvent.Invoke();
}

void OnEnableDisableScript::OnEnable() {
    onEnableEvent.Invoke();
}

void OnEnableDisableScript::OnDisable() {
    onDisableEvent.Invoke();
}

}  // namespace game
