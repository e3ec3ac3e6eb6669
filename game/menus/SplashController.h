#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace game {

// The splash screen: keeps the screen awake, waits a moment, then loads the next scene. The bar
// fills its first half over the wait and the load fills the rest, so the screen never stands still.
class SplashController : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(SplashController);
    std::string sceneToLoad;
    float timetoLoad = 0;
    engine::Ref<engine::Slider> loadingBar;
    engine::Ref<engine::Text> loadingPercentageText;

    static constexpr float kWaitShare = 0.5f;

    void Start() override;
    void Update() override;
    void LoadSplash();
    engine::Routine LoadScene();
    const engine::MethodTable& methods() const override;

private:
    float waited_ = 0;
    bool loading_ = false;
};

}  // namespace game
