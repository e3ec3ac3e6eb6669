/*
 * Hides its own object `seconds` after each enabling; OnEnable schedules Close by the name that
 * the method table lists.
 */
#include "game/level/RefuelPanel.h"

#include "engine/core/GameObject.h"

namespace game {

void RefuelPanel::OnEnable() {
    Invoke("Close", seconds);
}

void RefuelPanel::Close() {
    gameObject().SetActive(false);
}

const engine::MethodTable& RefuelPanel::methods() const {
    static const auto table = engine::MethodTable::Of<RefuelPanel>({{"Close", &RefuelPanel::Close}});
    return table;
}

}  // namespace game
