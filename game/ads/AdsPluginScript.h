#pragma once
#include <cstdint>
#include <string>

#include "adnet/Types.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace game::ads {

class Admob;

// The game's one entry point to advertising, on the boot object that survives every scene load:
// runs the consent boot, holds the consent flag and the reward event, forwards ad requests.
class AdsPluginScript : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(AdsPluginScript);
    static constexpr adnet::ScreenOrientation kDefaultOrientation = adnet::ScreenOrientation::LandscapeLeft;

    adnet::ScreenOrientation screenOrientation = kDefaultOrientation;
    engine::Ref<engine::GameObject> consentDialog;
    engine::Ref<engine::GameObject> privacyDialog;
    engine::Ref<engine::GameObject> rewardedNoAvailablePopup;
    std::string privacyPolicyURL;

private:
    static inline engine::Ref<AdsPluginScript> instance;

public:
    engine::Event<> onRewardedAdComplete;
    static inline bool userConsent = false;

private:
    int32_t adCounter = 0;

public:
    engine::Ref<Admob> admob;

    // The facade, found once in the loaded scenes; none (and a log line) while there is none.
    static AdsPluginScript* Instance();
    void Awake() override;
    void Start() override;

    void AcceptedGDPR();
    void DoNotAcceptGDPR();
    void ShowPrivacyDialog();

    void RequestBannerTop();
    void RequestBannerTopLeft();
    void RequestBannerTopRight();
    void RequestBannerBottomLeft();
    void RequestBannerBottomRight();
    void RequestBannerBottom();
    void ShowBanner();
    void HideBanner();
    void RequestRectangle(adnet::AdPosition pos);
    void ShowRectangleAd();
    void HideRectangleAd();
    void RequestInterstitial();
    bool IsinterstitailaAvailable();
    void DestroyInterstitial();
    void ShowInterstitial();
    void CreateAndLoadRewardedAd();
    bool IsRewardedAwailable();
    void ShowRewardedAd();
    void ShowAppOpenAd();

    const engine::MethodTable& methods() const override;

private:
    void TermsOfServiceDialogClosed();
    void DisablePopup();
};

}  // namespace game::ads
