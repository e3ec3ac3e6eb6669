/*
 * Requests a native ad and copies its texts and images into the panel's widgets. Results come back
 * through OnMainThread, which queues them on the sender's executor; a loaded ad is stored, flagged
 * and shown in one go. Showing clears the flag again, so a later enabling of the panel asks for a
 * fresh ad.
 */
#include "game/ads/NativeAdsScript.h"

#include "adnet/WorldLink.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/ads/MedaitionSetting.h"

namespace game::ads {

namespace {

// Moves one network callback onto the main thread; a panel destroyed meanwhile hears nothing.
template <class A>
std::function<void(adnet::AdObject*, const A&)> OnMainThread(
    NativeAdsScript* panel, void (NativeAdsScript::*handler)(adnet::AdObject*, const A&)) {
    engine::Ref<NativeAdsScript> self(panel);
    return [self, handler](adnet::AdObject* sender, const A& args) {
        // The arguments are copied into the queued task because the reference need not outlive
        // this callback. The panel is checked when the task runs, not when it is queued, and the
        // handler receives a null sender, so handlers must not use that parameter.
        sender->executor().ExecuteInUpdate([self, handler, args] {
            if (NativeAdsScript* p = self.get()) (p->*handler)(nullptr, args);
        });
    };
}

}  // namespace

void NativeAdsScript::Awake() {
    RequestNativeAd();
}

void NativeAdsScript::OnEnable() {
    if (!unifiedNativeAdLoaded) RequestNativeAd();
}

void NativeAdsScript::RequestNativeAd() {
    auto loader =
        adnet::AdLoader::Builder(adnet::Of(world()), MedaitionSetting::admobNativeAdId).ForNativeAd().Build();
    // Both handlers are attached before LoadAd, so no result can arrive unheard.
    loader->OnNativeAdLoaded += OnMainThread(this, &NativeAdsScript::HandleNativeAdLoaded);
    loader->OnAdFailedToLoad += OnMainThread(this, &NativeAdsScript::HandleNativeAdFailedToLoad);
    loader->LoadAd(adnet::AdRequest::Builder().Build());
}

void NativeAdsScript::HandleNativeAdLoaded(adnet::AdObject*, const adnet::NativeAdEventArgs& args) {
    engine::Debug::Log("****************Native Ad  ----   loaded***********");
    nativeAd = args.nativeAd;
    // Must be set before ShowNativeAd, which returns at once without it.
    unifiedNativeAdLoaded = true;
    ShowNativeAd();
    if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) group->alpha = 1;
}

void NativeAdsScript::ShowNativeAd() {
    if (!unifiedNativeAdLoaded) return;
    // Cleared before the ad is checked, so one load fills the widgets at most once and a null ad
    // uses up the flag as well.
    unifiedNativeAdLoaded = false;
    if (!nativeAd) return;
    if (nativeAdIconImage) nativeAdIconImage->gameObject().SetActive(true);
    if (nativeAdHeadingText) nativeAdHeadingText->text = nativeAd->GetHeadlineText();
    if (nativeAdAdvertiserText) nativeAdAdvertiserText->text = nativeAd->GetAdvertiserText();
    if (nativeAdStoreText) nativeAdStoreText->text = nativeAd->GetStore();
    if (nativeAdBodyText) nativeAdBodyText->text = nativeAd->GetBodyText();
    if (nativeAdIconImage) nativeAdIconImage->texture = nativeAd->GetIconTexture();
    if (nativeAdCanvas) nativeAdCanvas->alpha = 1;
    if (nativeAdChoicesAdImage) nativeAdChoicesAdImage->texture = nativeAd->GetAdChoicesLogoTexture();
    // Turns an unset widget into a null object, so registration is called for all four parts
    // whether or not the panel has them.
    auto objectOf = [](auto& ref) -> engine::GameObject* { return ref ? &ref->gameObject() : nullptr; };
    nativeAd->RegisterIconImageGameObject(objectOf(nativeAdIconImage));
    nativeAd->RegisterAdChoicesLogoGameObject(objectOf(nativeAdChoicesAdImage));
    nativeAd->RegisterHeadlineTextGameObject(objectOf(nativeAdHeadingText));
    nativeAd->RegisterBodyTextGameObject(objectOf(nativeAdBodyText));
}

// Leaves the flag false, so the next enabling tries again. Without an error object the log line
// ends after its prefix.
void NativeAdsScript::HandleNativeAdFailedToLoad(adnet::AdObject*,
                                                 const adnet::AdFailedToLoadEventArgs& args) {
    engine::Debug::Log("Native ad failed to load: " +
                       (args.loadAdError ? args.loadAdError->ToString() : std::string()));
}

}  // namespace game::ads
