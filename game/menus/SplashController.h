#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace game {

// The splash screen: keeps the screen awake, waits a moment, then loads the next scene.
class SplashController : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(SplashController);
    std::string sceneToLoad;
    float timetoLoad = 0;
    engine::Ref<engine::Slider> loadingBar;
    engine::Ref<engine::Text> loadingPercentageText;

    void Start() override;
    void LoadSplash();
    engine::Routine LoadScene();
    const engine::MethodTable& methods() const override;
};

}  // namespace game
