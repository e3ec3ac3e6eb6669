/*
 * Runs the consent step at boot and afterwards passes ad requests on to the Admob component of the
 * same object. Awake claims the static instance and keeps the object across scene loads; Start
 * then fetches Admob and either moves straight on to the splash scene or opens the consent dialog,
 * whose two answers lead to the same place. The forwarding methods test admob first because it is
 * unset until Start has run. The method table makes the argument-free actions reachable by name.
 */
#include "game/ads/AdsPluginScript.h"

#include "adnet/WorldLink.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/Admob.h"
#include "game/common/SceneNames.h"
#include "game/progress/ProgressKeys.h"

namespace game::ads {

// Searches only while the cached reference is empty. With no current World the search is skipped
// and the result is the same as for nothing found: the log line and null.
AdsPluginScript* AdsPluginScript::Instance() {
    if (!instance) {
        engine::World* world = engine::World::CurrentOrNull();
        if (AdsPluginScript* found = world ? world->FindObjectOfType<AdsPluginScript>() : nullptr)
            instance = found;
        else
            engine::Debug::Log("Cannot Find Object with AdsPlugin Attached.............");
    }
    return instance.get();
}

// The first component to wake takes the role; an instance already set is left in place.
void AdsPluginScript::Awake() {
    // The engine's search sees enabled components only, and this one is not enabled yet.
    if (!instance) instance = this;
    (void)Instance();
    // The object must survive the scene load that ends the consent step, or the ads component
    // would go with the old scene.
    world().DontDestroyOnLoad(&gameObject());
}

void AdsPluginScript::Start() {
    // Fetched before anything else because the branch below may initialise ads through it at once.
    admob = gameObject().GetComponent<Admob>();
    engine::PlayerPrefs& prefs = engine::Prefs();
    userConsent = prefs.GetInt(keys::Consent) == 1;
    // Records that the dialog was shown, not how it was answered. Once it is set, later starts
    // skip the dialog and go straight on.
    if (prefs.GetInt(keys::GDPRShown) != 0) {
        TermsOfServiceDialogClosed();
    } else {
        if (consentDialog) consentDialog->SetActive(true);
        prefs.SetInt(keys::GDPRShown, 1);
    }
    adnet::Of(world()).mediationPartner().SetHasUserConsent(userConsent);
}

// ---------------------------------------------------------------- consent

void AdsPluginScript::AcceptedGDPR() {
    engine::Prefs().SetInt(keys::Consent, 1);
    TermsOfServiceDialogClosed();
}

void AdsPluginScript::DoNotAcceptGDPR() {
    TermsOfServiceDialogClosed();
    engine::Prefs().SetInt(keys::Consent, 0);
}

// Common end of the consent step, reached from both answers and from Start when the dialog was
// shown on an earlier run. Ads are initialised whichever answer was given, and before the splash
// scene is requested.
void AdsPluginScript::TermsOfServiceDialogClosed() {
    if (consentDialog) consentDialog->SetActive(false);
    if (admob) admob->InitializeMobileAds();
    engine::SceneManager::LoadScene(scenes::kSplashIndex);
}

void AdsPluginScript::ShowPrivacyDialog() {
    if (privacyDialog) privacyDialog->SetActive(true);
}

// ---------------------------------------------------------------- forwarding

void AdsPluginScript::RequestBannerTop() {
    if (admob) admob->RequestBannerTopCenter();
}
void AdsPluginScript::RequestBannerTopLeft() {
    if (admob) admob->RequestBannerTopLeft();
}
void AdsPluginScript::RequestBannerTopRight() {
    if (admob) admob->RequestBannerTopRight();
}
void AdsPluginScript::RequestBannerBottomLeft() {
    if (admob) admob->RequestBannerBottomLeft();
}
void AdsPluginScript::RequestBannerBottomRight() {
    if (admob) admob->RequestBannerBottomRight();
}
void AdsPluginScript::RequestBannerBottom() {
    if (admob) admob->RequestBannerBottomCenter();
}

void AdsPluginScript::ShowBanner() {
    if (admob) admob->ShowBanner();
}

void AdsPluginScript::HideBanner() {
    if (admob) admob->HideBanner();
}

void AdsPluginScript::RequestRectangle(adnet::AdPosition pos) {
    if (admob) admob->RequestRectangleAd(pos);
}

// Works on the view itself instead of going through an Admob method, so the view needs its own
// check; before one exists this does nothing.
void AdsPluginScript::ShowRectangleAd() {
    if (admob && admob->rectangleAdBannerView) admob->rectangleAdBannerView->Show();
}

// Destroys the view; it is not merely made invisible.
void AdsPluginScript::HideRectangleAd() {
    if (admob && admob->rectangleAdBannerView) admob->rectangleAdBannerView->Destroy();
}

void AdsPluginScript::RequestInterstitial() {
    if (admob) admob->RequestInit(0);
}

// True means that the component and its ad object exist and the ad is loaded, which is why
// ShowInterstitial can use both without further checks.
bool AdsPluginScript::IsinterstitailaAvailable() {
    return admob && admob->interstitial && admob->interstitial->IsLoaded();
}

void AdsPluginScript::DestroyInterstitial() {
    if (admob && admob->interstitial) admob->interstitial->Destroy();
}

// The counter moves on every call, whether or not an ad appears. Calls 0, 4, 8 and so on go to the
// app open ad, with no fallback to an interstitial; the three calls between them try the
// interstitial.
void AdsPluginScript::ShowInterstitial() {
    const int32_t n = adCounter;
    adCounter = n + 1;
    if (n % 4 == 0) {
        if (admob) admob->ShowAdIfAvailable();
        return;
    }
    if (IsinterstitailaAvailable())
        admob->interstitial->Show();
    else
        engine::Debug::Log("Interstitial is not ready yet");
}

void AdsPluginScript::CreateAndLoadRewardedAd() {
    if (admob) admob->CreateAndLoadRewardedAd();
}

bool AdsPluginScript::IsRewardedAwailable() {
    return admob && admob->rewardedAd && admob->rewardedAd->IsLoaded();
}

// When no ad is ready, the player sees a popup for 2.5 seconds and a new ad is requested for a
// later try.
void AdsPluginScript::ShowRewardedAd() {
    if (IsRewardedAwailable()) {
        admob->rewardedAd->Show();
        return;
    }
    if (rewardedNoAvailablePopup) rewardedNoAvailablePopup->SetActive(true);
    // The method is named by a string, so renaming DisablePopup means changing this call and its
    // entry in the method table too.
    Invoke("DisablePopup", 2.5f);
    if (admob) admob->CreateAndLoadRewardedAd();
    engine::Debug::Log("Rewarded ad is not ready yet");
}

void AdsPluginScript::ShowAppOpenAd() {
    if (admob) admob->ShowAdIfAvailable();
}

void AdsPluginScript::DisablePopup() {
    if (rewardedNoAvailablePopup) rewardedNoAvailablePopup->SetActive(false);
}

// The table is static: built on the first call and shared by every instance. It holds void methods
// without arguments, so RequestRectangle and the two availability tests are not in it.
const engine::MethodTable& AdsPluginScript::methods() const {
    using S = AdsPluginScript;
    static const auto table = engine::MethodTable::Of<S>({
        {"AcceptedGDPR", &S::AcceptedGDPR},
        {"DoNotAcceptGDPR", &S::DoNotAcceptGDPR},
        {"ShowPrivacyDialog", &S::ShowPrivacyDialog},
        {"RequestBannerTop", &S::RequestBannerTop},
        {"RequestBannerTopLeft", &S::RequestBannerTopLeft},
        {"RequestBannerTopRight", &S::RequestBannerTopRight},
        {"RequestBannerBottomLeft", &S::RequestBannerBottomLeft},
        {"RequestBannerBottomRight", &S::RequestBannerBottomRight},
        {"RequestBannerBottom", &S::RequestBannerBottom},
        {"ShowBanner", &S::ShowBanner},
        {"HideBanner", &S::HideBanner},
        {"ShowRectangleAd", &S::ShowRectangleAd},
        {"HideRectangleAd", &S::HideRectangleAd},
        {"RequestInterstitial", &S::RequestInterstitial},
        {"DestroyInterstitial", &S::DestroyInterstitial},
        {"ShowInterstitial", &S::ShowInterstitial},
        {"CreateAndLoadRewardedAd", &S::CreateAndLoadRewardedAd},
        {"ShowRewardedAd", &S::ShowRewardedAd},
        {"ShowAppOpenAd", &S::ShowAppOpenAd},
        {"DisablePopup", &S::DisablePopup},
    });
    return table;
}

}  // namespace game::ads
