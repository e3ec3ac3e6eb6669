#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

// One level as the designers lay it out in the gameplay scene.
struct LevelsInfo {
    std::string levelName;
    engine::Ref<engine::GameObject> level;
    engine::Ref<engine::GameObject> spawnPoint;
    engine::Ref<engine::GameObject> FinishPoint;
    engine::Ref<engine::GameObject> camera;
    engine::Ref<engine::GameObject> finishCutScene;
    float levelTime = 0;
    std::string ObjectiveText;
};

}  // namespace game
