#include "game/menus/TruckInfoScript.h"

namespace game {

const engine::MethodTable& TruckInfoScript::methods() const {
    static const auto table = engine::MethodTable::Of<TruckInfoScript>("TruckInfoScript", {});
    return table;
}

}  // namespace game
