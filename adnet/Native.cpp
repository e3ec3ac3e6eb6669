/*
 * Builds native ad loaders and answers their loads. LoadAd hands the network a completion, which
 * on success wraps the fixed test content in a new NativeAd and raises OnNativeAdLoaded, and on
 * failure passes the error on. The game then registers its objects on the ad it received, in a
 * list guarded by a mutex.
 */
#include "adnet/Native.h"

#include "adnet/Network.h"
#include "engine/core/GameObject.h"

namespace adnet {

bool NativeAd::Register(Asset asset, engine::GameObject* object) {
    if (!object) return false;
    std::lock_guard lock(mutex_);
    registrations_.push_back({asset, engine::Ref<engine::GameObject>(object)});
    return true;
}

std::vector<NativeAd::Registration> NativeAd::registrations() const {
    std::lock_guard lock(mutex_);
    return registrations_;
}

std::shared_ptr<AdLoader> AdLoader::Builder::Build() const {
    return std::make_shared<AdLoader>(network_, unitId_, native_);
}

AdLoader::AdLoader(Network& network, std::string unitId, bool native)
    : AdObject(network, AdFormat::Native, std::move(unitId)), native_(native) {}

NativeAd::Content AdLoader::TestContent() {
    NativeAd::Content c;
    c.headline = "AdNet Test Ad";
    c.advertiser = "AdNet";
    c.store = "Test Store";
    c.body = "A native ad from the stand-in network.";
    c.callToAction = "INSTALL";
    c.iconTexture = "adnet/native-icon";
    c.adChoicesTexture = "adnet/ad-choices";
    return c;
}

void AdLoader::LoadAd(const AdRequest& request) {
    auto self = SelfAs<AdLoader>();
    Network::LoadDetails details;
    // The network puts this refusal ahead of its own checks, in Manual mode as well.
    if (!native_)
        details.refused = LoadAdError(ErrorCode::InvalidRequest, "The loader asks for no ad format.");
    network_.SubmitLoad(self, request, details, [self](const std::optional<LoadAdError>& error) {
        if (error) {
            self->OnAdFailedToLoad.Raise(self.get(), AdFailedToLoadEventArgs{{}, error});
            return;
        }
        NativeAdEventArgs args;
        // Each load makes a separate ad, so registrations on one do not show up on another.
        args.nativeAd = std::make_shared<NativeAd>(TestContent());
        self->OnNativeAdLoaded.Raise(self.get(), args);
    });
}

}  // namespace adnet
