#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adnet/Ads.h"
#include "adnet/Network.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"

namespace game::ads {

// The game's wrapper around the ad network, on the boot object next to AdsPluginScript. Every
// network callback only queues its body on the network's main-thread executor; the bodies,
// which run on the main thread, are the only code that touches these fields.
class Admob : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Admob);
    enum BannerType {
        topCenter = 0,
        topLeft = 1,
        topRight = 2,
        bottomCenter = 3,
        bottomLeft = 4,
        bottomRight = 5
    };

    std::shared_ptr<adnet::BannerView> bannerView;
    std::shared_ptr<adnet::InterstitialAd> interstitial;
    std::shared_ptr<adnet::RewardedAd> rewardedAd;
    std::shared_ptr<adnet::BannerView> rectangleAdBannerView;
    int32_t interstitialFailedCounter = 0;
    int32_t bannerFailedCounter = 0;
    int32_t rewardedFailedCounter = 0;
    int32_t initAdIndex = 0;
    int32_t bannerIndex = 0;
    int32_t rewardedIndex = 0;

private:
    float currentTimeScale = 0;
    bool isInterstitialStopped = false;
    bool isRewardedStopped = false;
    bool initLoaded = false;
    bool bannerLoaded = false;
    bool rewardedLoaded = false;
    std::vector<std::string> testDevices;
    BannerType bannerType = topCenter;
    std::string AD_UNIT_ID;
    std::shared_ptr<adnet::AppOpenAd> ad;
    int32_t appOpenIndex = 0;
    int32_t appOpenFailedToLoadCounter = 0;
    std::optional<engine::Clock::TimePoint> loadTime;
    bool appOpenStopped = false;
    bool isShowingAd = false;

public:
    Admob();

    void InitializeMobileAds();

    void RequestBannerTopLeft();
    void RequestBannerTopCenter();
    void RequestBannerTopRight();
    void RequestBannerBottomLeft();
    void RequestBannerBottomCenter();
    void RequestBannerBottomRight();
    void RequestRectangleAd(adnet::AdPosition pos);
    void ShowBanner();
    void HideBanner();

    void RequestInit(int initIndex);
    void ReInitializeInit();
    void CreateAndLoadRewardedAd();

    void LoadAd();
    void ShowAdIfAvailable();

    // Registered with the network; each runs on a network thread and only queues its body.
    void HandleAdLoaded(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleAdFailedToLoad(adnet::AdObject* sender, const adnet::AdFailedToLoadEventArgs& args);
    void HandleAdOpened(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleAdClosed(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleRectangleAdLoaded(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleRectangleAdFailedToLoad(adnet::AdObject* sender, const adnet::AdFailedToLoadEventArgs& args);
    void HandleRectangleAdOpened(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleRectangleAdClosed(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleInterstitialLoaded(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleInterstitialFailedToLoad(adnet::AdObject* sender, const adnet::AdFailedToLoadEventArgs& args);
    void HandleInterstitialOpened(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleInterstitialClosed(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleRewardedAdLoaded(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleRewardedAdFailedToLoad(adnet::AdObject* sender, const adnet::AdFailedToLoadEventArgs& args);
    void HandleRewardedAdOpening(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleRewardedAdFailedToShow(adnet::AdObject* sender, const adnet::AdErrorEventArgs& args);
    void HandleUserEarnedReward(adnet::AdObject* sender, const adnet::Reward& args);
    void HandleRewardedAdClosed(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleAdDidDismissFullScreenContent(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleAdFailedToPresentFullScreenContent(adnet::AdObject* sender,
                                                  const adnet::AdErrorEventArgs& args);
    void HandleAdDidPresentFullScreenContent(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandleAdDidRecordImpression(adnet::AdObject* sender, const adnet::EventArgs& args);
    void HandlePaidEvent(adnet::AdObject* sender, const adnet::AdValueEventArgs& args);

    const engine::MethodTable& methods() const override;

private:
    friend class AdmobTestAccess;

    adnet::AdRequest CreateAdRequest();
    void RequestBannerAgain();
    void RequestRewarded();
    void LoadAppOpenAgain();
    bool IsAdAvailable() const;

    adnet::Network& network() const;
    void RequestBanner(BannerType type);
    // The retry rule shared by every kind: counts the failure, then schedules `retry` or gives up.
    void RetryOrGiveUp(int32_t& counter, const char* retry, bool* stopFlag, const char* giveUpMessage);
    void OnAppOpenLoaded(std::shared_ptr<adnet::AppOpenAd> loaded,
                         const std::optional<adnet::LoadAdError>& error);
    // Queues `body` for the main thread through the sender's network. Reads no field.
    void Post(adnet::AdObject* sender, std::function<void(Admob&)> body);
    // A handler to register: holds the wrapper weakly, so a late callback finds it gone.
    template <class A>
    std::function<void(adnet::AdObject*, const A&)> Hook(void (Admob::*handler)(adnet::AdObject*, const A&));
};

}  // namespace game::ads
