#pragma once
#include <memory>

#include "adnet/Native.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace game::ads {

// A panel that shows one native ad with the game's own widgets. It asks the network directly
// when created and on each enabling, and fills its widgets on the main thread.
class NativeAdsScript : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(NativeAdsScript);
    engine::Ref<engine::CanvasGroup> nativeAdCanvas;
    engine::Ref<engine::RawImage> nativeAdIconImage;
    engine::Ref<engine::RawImage> nativeAdChoicesAdImage;
    engine::Ref<engine::Text> nativeAdHeadingText;
    engine::Ref<engine::Text> nativeAdAdvertiserText;
    engine::Ref<engine::Text> nativeAdStoreText;
    engine::Ref<engine::Text> nativeAdBodyText;
    std::shared_ptr<adnet::NativeAd> nativeAd;
    bool unifiedNativeAdLoaded = false;

    void Awake() override;
    void OnEnable() override;

private:
    void RequestNativeAd();
    void ShowNativeAd();
    void HandleNativeAdLoaded(adnet::AdObject* sender, const adnet::NativeAdEventArgs& args);
    void HandleNativeAdFailedToLoad(adnet::AdObject* sender, const adnet::AdFailedToLoadEventArgs& args);
};

}  // namespace game::ads
