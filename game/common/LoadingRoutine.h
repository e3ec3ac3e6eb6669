#pragma once
#include <string>

#include "engine/core/Routine.h"
#include "engine/ui/Widgets.h"
#include "game/common/SceneNames.h"

namespace game {

// The scene a loading screen goes to: by name, or by build index when reloading the active one.
struct SceneTarget {
    SceneTarget(std::string sceneName) : name(std::move(sceneName)) {}
    SceneTarget(const char* sceneName) : name(sceneName) {}
    SceneTarget(int index) : buildIndex(index) {}
    std::string name;
    int buildIndex = -1;
};

// One frame of a loading screen: the bar takes the whole part of progress x 112 (so 0.9, when
// the scene is ready, already reads full) and the text shows the value read back from the bar.
// With `shown`, the share of the bar already filled before the load (0 .. 1), the load fills the rest.
void ShowLoadProgress(float progress, engine::Slider* bar, engine::Text* text, float shown = 0);

// Loads the target asynchronously, activating it as soon as it is ready, and moves the bar and
// text once per frame until the load is done. Start it on the controller that owns the bar, so
// it ends with that controller when the new scene replaces the old one.
engine::Routine LoadingRoutine(SceneTarget target, engine::Ref<engine::Slider> bar,
                               engine::Ref<engine::Text> text, float shown = 0);

}  // namespace game
