#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "adnet/Signal.h"
#include "adnet/Types.h"

namespace adnet {

class Network;
class MainThreadExecutor;
class AdObject;

// A callback of an ad: the ad that raised it and the event's arguments.
template <class A>
using EventHandler = Signal<AdObject*, const A&>;

// Every ad object. Make them with std::make_shared: the network holds them while it has work
// for them, so a replaced ad still hears the answer to its own load.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    Network& network() const { return network_; }
    MainThreadExecutor& executor() const;
    bool isDestroyed() const { return destroyed_; }

protected:
    AdObject(Network& network, AdFormat format, std::string unitId)
        : network_(network), format_(format), unitId_(std::move(unitId)) {}
    std::shared_ptr<AdObject> Self();
    template <class T>
    std::shared_ptr<T> SelfAs() {
        return std::static_pointer_cast<T>(Self());
    }

    Network& network_;
    const AdFormat format_;
    const std::string unitId_;
    std::atomic<bool> destroyed_{false};
    std::atomic<bool> loaded_{false};
};

class BannerView : public AdObject {
public:
    BannerView(Network& network, std::string unitId, AdSize size, AdPosition position);

    EventHandler<EventArgs> OnAdLoaded;
    EventHandler<AdFailedToLoadEventArgs> OnAdFailedToLoad;
    EventHandler<EventArgs> OnAdOpening;
    EventHandler<EventArgs> OnAdClosed;
    EventHandler<AdValueEventArgs> OnPaidEvent;

    void LoadAd(const AdRequest& request);
    void Show();     // visible once loaded (the default)
    void Hide();     // stays loaded and recorded
    void Destroy();  // for good; a second call does nothing

    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool isLoaded() const { return loaded_; }
    bool isVisible() const { return visible_ && loaded_ && !destroyed_; }

private:
    friend class Network;
    AdSize size_;
    AdPosition position_;
    std::atomic<bool> visible_{true};
};

// Interstitial, rewarded and app-open ads: shown over the game as the network's overlay.
class FullScreenAd : public AdObject {
public:
    // True from the end of its load until it is shown; destroying leaves it as it was.
    bool IsLoaded() const { return loaded_; }
    void Show();
    void Destroy();  // a second call does nothing

protected:
    using AdObject::AdObject;
    friend class Network;
    virtual void RaiseOpened() = 0;
    virtual void RaiseImpression() = 0;
    virtual void RaisePaid(const AdValue& value) = 0;
    virtual void RaiseFailedToShow(const AdError& error) = 0;
    virtual void RaiseClosed() = 0;
    virtual void RaiseReward(const Reward&) {}
};

// Interstitial and rewarded ads: loaded by the caller, they report through their own callbacks.
class CallbackFullScreenAd : public FullScreenAd {
public:
    EventHandler<EventArgs> OnAdLoaded;
    EventHandler<AdFailedToLoadEventArgs> OnAdFailedToLoad;
    EventHandler<EventArgs> OnAdOpening;
    EventHandler<AdErrorEventArgs> OnAdFailedToShow;
    EventHandler<EventArgs> OnAdDidRecordImpression;
    EventHandler<AdValueEventArgs> OnPaidEvent;
    EventHandler<EventArgs> OnAdClosed;

    void LoadAd(const AdRequest& request);

protected:
    using FullScreenAd::FullScreenAd;

private:
    void RaiseOpened() override { OnAdOpening.Raise(this, {}); }
    void RaiseImpression() override { OnAdDidRecordImpression.Raise(this, {}); }
    void RaisePaid(const AdValue& v) override { OnPaidEvent.Raise(this, AdValueEventArgs{{}, v}); }
    void RaiseFailedToShow(const AdError& e) override {
        OnAdFailedToShow.Raise(this, AdErrorEventArgs{{}, e});
    }
    void RaiseClosed() override { OnAdClosed.Raise(this, {}); }
};

class InterstitialAd : public CallbackFullScreenAd {
public:
    InterstitialAd(Network& network, std::string unitId);
};

class RewardedAd : public CallbackFullScreenAd {
public:
    RewardedAd(Network& network, std::string unitId);

    EventHandler<Reward> OnUserEarnedReward;

private:
    void RaiseReward(const Reward& r) override { OnUserEarnedReward.Raise(this, r); }
};

class AppOpenAd : public FullScreenAd {
public:
    // The loaded ad, or none and the reason.
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> error)>;
    static void Load(Network& network, std::string unitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback onResult);

    AppOpenAd(Network& network, std::string unitId, ScreenOrientation orientation);

    EventHandler<EventArgs> OnAdDidDismissFullScreenContent;
    EventHandler<AdErrorEventArgs> OnAdFailedToPresentFullScreenContent;
    EventHandler<EventArgs> OnAdDidPresentFullScreenContent;
    EventHandler<EventArgs> OnAdDidRecordImpression;
    EventHandler<AdValueEventArgs> OnPaidEvent;

    ScreenOrientation orientation() const { return orientation_; }

private:
    void RaiseOpened() override { OnAdDidPresentFullScreenContent.Raise(this, {}); }
    void RaiseImpression() override { OnAdDidRecordImpression.Raise(this, {}); }
    void RaisePaid(const AdValue& v) override { OnPaidEvent.Raise(this, AdValueEventArgs{{}, v}); }
    void RaiseFailedToShow(const AdError& e) override {
        OnAdFailedToPresentFullScreenContent.Raise(this, AdErrorEventArgs{{}, e});
    }
    void RaiseClosed() override { OnAdDidDismissFullScreenContent.Raise(this, {}); }

    ScreenOrientation orientation_;
};

}  // namespace adnet
