#pragma once

namespace engine {
class World;
}

namespace game {

// The sounds the scenes name, made in code:
//   interface  "Click", "Settings click", "Play", "Type", "Star", "Truck select", "Cash"
//   driving    "Horn 1", "Horn 2", "Engine" (a seamless loop at idle speed; raise its pitch with rpm)
//   music      "Radio 1", "Radio 2", "Radio 3", "Background music", "Menu music", "Highway",
//              "Radio music" (seamless loops)
//   outcomes   "Level complete", "Level failed"
void RegisterSounds(engine::World& world);

}  // namespace game
