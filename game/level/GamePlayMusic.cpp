/*
 * Publishes the three empty track operations by name, so that they can be found through the method
 * table.
 */
#include "game/level/GamePlayMusic.h"

namespace game {

const engine::MethodTable& GamePlayMusic::methods() const {
    using M = GamePlayMusic;
    static const auto table = engine::MethodTable::Of<M>(
        {{"firstSound", &M::firstSound}, {"secondtSound", &M::secondtSound}, {"thirdSound", &M::thirdSound}});
    return table;
}

}  // namespace game
