#include "game/menus/SplashController.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "game/ads/AdsPluginScript.h"
#include "game/common/LoadingRoutine.h"

namespace game {

void SplashController::Start() {
    if (auto* facade = ads::AdsPluginScript::Instance()) facade->RequestInterstitial();
    if (auto* facade = ads::AdsPluginScript::Instance()) facade->CreateAndLoadRewardedAd();
    engine::Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    Invoke("LoadSplash", timetoLoad);
}

void SplashController::LoadSplash() {
    StartCoroutine(LoadScene());
}

engine::Routine SplashController::LoadScene() {
    // the menus always start on a running clock
    engine::Time::setTimeScale(1);
    co_await LoadingRoutine(sceneToLoad, loadingBar, loadingPercentageText);
}

const engine::MethodTable& SplashController::methods() const {
    static const auto table =
        engine::MethodTable::Of<SplashController>({{"LoadSplash", &SplashController::LoadSplash}});
    return table;
}

}  // namespace game
