#pragma once
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/common/AudioControlls.h"

// Small steps every screen takes on references that the scene may have left unset.
namespace game::screen {

// Through the scene's sound player; a scene without one stays silent.
inline void PlaySound(void (AudioControlls::*sound)()) {
    if (AudioControlls* player = AudioControlls::instance.get()) (player->*sound)();
}

inline void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->SetActive(active);
}

inline void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->text = std::move(text);
}

}  // namespace game::screen
