/*
 * Drives the main menu's buttons and its earnings text. The text is read afresh from the saved
 * total each frame, so nothing has to tell the menu of a change. PlayButton leads to the truck
 * selection through a loading coroutine, while Exitbtn opens a dialogue whose two answers are
 * YesButton and NoButton.
 */
#include "game/menus/MainMenue.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdsPluginScript.h"
#include "game/common/LoadingRoutine.h"
#include "game/common/ScreenHelpers.h"
#include "game/progress/ProgressKeys.h"

namespace game {

using screen::PlaySound;
using screen::SetActive;
using screen::SetText;

engine::Ref<MainMenue> MainMenue::instance;

void MainMenue::Awake() {
    // Set in Awake, ahead of this object's own Start; a later MainMenue to wake takes the place
    // over.
    instance = this;
    ShowEarning();
}

void MainMenue::Start() {
    if (auto* facade = ads::AdsPluginScript::Instance()) facade->RequestBannerTopRight();
    // Undoes any other time scale still in force when the menu starts.
    engine::Time::setTimeScale(1);
}

// Every frame, so a reward claimed on this screen shows at once.
void MainMenue::Update() {
    ShowEarning();
}

void MainMenue::ShowEarning() {
    SetText(Earning, std::to_string(engine::Prefs().GetInt(keys::TotalEarning)) + " $");
}

void MainMenue::PlayButton() {
    // Asked for before the loading starts; without a facade the advert is skipped and play goes
    // on.
    if (auto* facade = ads::AdsPluginScript::Instance()) facade->ShowInterstitial();
    PlaySound(&AudioControlls::PlayBtnSound);
    SetActive(loading, true);
    // Returns at once; the loading bar and its text are handed to LoadingRoutine, which runs on
    // over later frames.
    StartCoroutine(WaitForLoading());
}

engine::Routine MainMenue::WaitForLoading() {
    co_await LoadingRoutine(scenes::kTruckSelection, loadingbar, loadingPercentageText);
}

void MainMenue::Exitbtn() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    // Nothing quits here: that waits for YesButton, and NoButton hides the dialogue again.
    SetActive(exitDialogue, true);
}

void MainMenue::YesButton() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    engine::Application::Quit();
}

void MainMenue::NoButton() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(exitDialogue, false);
}

void MainMenue::OpenPrivacy() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    if (auto* facade = ads::AdsPluginScript::Instance()) facade->ShowPrivacyDialog();
}

void MainMenue::OpenURL(const std::string& url) {
    PlaySound(&AudioControlls::PlayClickClipSound);
    engine::Application::OpenURL(url);  // refuses, with a log line, anything but http, https and mailto
}

const engine::MethodTable& MainMenue::methods() const {
    using M = MainMenue;
    // Built on the first call and shared by all instances. The quoted names are what a caller by
    // name passes, so renaming a method must leave its string alone.
    static const auto table = engine::MethodTable::Of<M>({
        {"PlayButton", &M::PlayButton},
        {"Exitbtn", &M::Exitbtn},
        {"YesButton", &M::YesButton},
        {"NoButton", &M::NoButton},
        {"OpenPrivacy", &M::OpenPrivacy},
        {"OpenURL", &M::OpenURL},
    });
    return table;
}

}  // namespace game
