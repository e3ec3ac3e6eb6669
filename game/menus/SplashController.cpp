/*
 * Runs the splash wait and then loads the next scene. Start asks for the ads and sets LoadSplash
 * to run after timetoLoad, while Update fills the bar's first half by adding up frame times.
 * LoadSplash raises loading_, which stops Update so that the bar then belongs to the load
 * coroutine.
 */
#include "game/menus/SplashController.h"

#include <algorithm>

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

void SplashController::Update() {
    if (loading_) return;
    waited_ += engine::Time::deltaTime();
    // A wait of zero or less counts as over, which avoids dividing by it; 1 s of 4 gives 0.25,
    // shown as 0.125.
    const float share = timetoLoad > 0 ? std::min(waited_ / timetoLoad, 1.0f) : 1.0f;
    ShowLoadProgress(0, loadingBar.get(), loadingPercentageText.get(), share * kWaitShare);
}

void SplashController::LoadSplash() {
    loading_ = true;
    StartCoroutine(LoadScene());
}

engine::Routine SplashController::LoadScene() {
    // the menus always start on a running clock
    engine::Time::setTimeScale(1);
    co_await LoadingRoutine(sceneToLoad, loadingBar, loadingPercentageText, kWaitShare);
}

const engine::MethodTable& SplashController::methods() const {
    static const auto table =
        engine::MethodTable::Of<SplashController>({{"LoadSplash", &SplashController::LoadSplash}});
    return table;
}

}  // namespace game
