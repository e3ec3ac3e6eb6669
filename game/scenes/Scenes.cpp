#include "game/scenes/Scenes.h"

#include "engine/core/World.h"

namespace game {

void SetUpWorld(engine::World& world, bool /*headless*/) {
    world.RegisterScene({"boot", [](engine::World& w) { w.CreateObject("Boot"); }});
}

app::ScenarioHooks ScenarioHooksFor() { return {}; }

}  // namespace game
