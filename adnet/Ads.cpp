/*
 * Turns the calls a game makes on its ads into work for the Network: loads are submitted with a
 * completion, shows of full-screen ads are passed on to be presented, and banner visibility is
 * kept here and noted in the network's journal. The completion of a successful load sets loaded_
 * and then raises the ad's event or calls the caller's callback. Presenting a full-screen ad needs
 * loaded_ and clears it. Once destroyed_ is set, later load, show, hide and destroy calls return
 * at once.
 */
#include "adnet/Ads.h"

#include <stdexcept>

#include "adnet/Network.h"

namespace adnet {

MainThreadExecutor& AdObject::executor() const {
    return network_.executor();
}

// The lock finds no owner for an ad on the stack or in a unique_ptr, and the call throws before
// any work is queued.
std::shared_ptr<AdObject> AdObject::Self() {
    auto self = weak_from_this().lock();
    if (!self) throw std::logic_error("ad objects are made with std::make_shared");
    return self;
}

namespace {

std::string Describe(const char* verb, const AdObject& ad) {
    return std::string(verb) + " " + std::string(ToString(ad.format())) + " " + ad.unitId();
}

// The load answer of the ads that report through their own callbacks.
template <class Ad>
Network::LoadCompletion LoadCompletionFor(std::shared_ptr<Ad> ad, std::atomic<bool>& loaded) {
    // The reference to loaded stays valid because it is a member of the ad, which the captured
    // shared pointer keeps alive.
    return [ad, &loaded](const std::optional<LoadAdError>& error) {
        if (error) {
            ad->OnAdFailedToLoad.Raise(ad.get(), AdFailedToLoadEventArgs{{}, error});
        } else {
            // Set before the event, so a handler can call Show at once.
            loaded = true;
            ad->OnAdLoaded.Raise(ad.get(), {});
        }
    };
}

}  // namespace

// ---------------------------------------------------------------- banners

BannerView::BannerView(Network& network, std::string unitId, AdSize size, AdPosition position)
    : AdObject(network, AdFormat::Banner, std::move(unitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest& request) {
    if (destroyed_) return;
    auto self = SelfAs<BannerView>();
    network_.RegisterBanner(self);
    network_.SubmitLoad(self, request, {size_, position_, std::nullopt, std::nullopt},
                        LoadCompletionFor(self, loaded_));
}

void BannerView::Show() {
    if (destroyed_) return;
    visible_ = true;
    network_.Note(Describe("show", *this));
}

void BannerView::Hide() {
    if (destroyed_) return;
    visible_ = false;
    network_.Note(Describe("hide", *this));
}

void BannerView::Destroy() {
    // The exchange lets one caller through, so the journal gets one destroy entry even when two
    // threads race.
    if (destroyed_.exchange(true)) return;
    visible_ = false;
    network_.Note(Describe("destroy", *this));
}

// ---------------------------------------------------------------- full-screen ads

void FullScreenAd::Show() {
    if (destroyed_) return;
    network_.Present(SelfAs<FullScreenAd>());
}

void FullScreenAd::Destroy() {
    // An ad on screen is not marked here: DeferDestroy returns true and the network marks it after
    // its Closed callback, which would be dropped for a destroyed ad.
    if (destroyed_ || network_.DeferDestroy(*this)) return;
    destroyed_ = true;
    network_.Note(Describe("destroy", *this));
}

void CallbackFullScreenAd::LoadAd(const AdRequest& request) {
    if (destroyed_) return;
    auto self = SelfAs<CallbackFullScreenAd>();
    network_.SubmitLoad(self, request, {}, LoadCompletionFor(self, loaded_));
}

InterstitialAd::InterstitialAd(Network& network, std::string unitId)
    : CallbackFullScreenAd(network, AdFormat::Interstitial, std::move(unitId)) {}

RewardedAd::RewardedAd(Network& network, std::string unitId)
    : CallbackFullScreenAd(network, AdFormat::Rewarded, std::move(unitId)) {}

AppOpenAd::AppOpenAd(Network& network, std::string unitId, ScreenOrientation orientation)
    : FullScreenAd(network, AdFormat::AppOpen, std::move(unitId)), orientation_(orientation) {}

void AppOpenAd::Load(Network& network, std::string unitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback onResult) {
    auto ad = std::make_shared<AppOpenAd>(network, std::move(unitId), orientation);
    network.SubmitLoad(ad, request, {{}, AdPosition::Top, orientation, std::nullopt},
                       [ad, onResult = std::move(onResult)](const std::optional<LoadAdError>& error) {
                           // Without a callback nobody receives the ad, and it goes away with its
                           // job.
                           if (!onResult) return;
                           if (error) {
                               onResult(nullptr, error);
                           } else {
                               ad->loaded_ = true;
                               onResult(ad, std::nullopt);
                           }
                       });
}

}  // namespace adnet
