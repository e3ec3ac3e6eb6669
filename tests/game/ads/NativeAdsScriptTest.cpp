/*
 * Checks a native ad panel from its request to the widgets it fills. Creating the panel leaves two
 * requests waiting at the network, and the tests answer them one at a time with Fill or Fail, or
 * together with Deliver. An arriving ad writes its texts and textures into the wired widgets,
 * registers some of them with the ad and makes the canvas group opaque, while a failure changes
 * nothing on screen. One test uses the game's own panel builder instead of the hand-made panel.
 */
#include <gtest/gtest.h>

#include "adnet/Native.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsObject.h"
#include "game/ads/NativeAdsScript.h"
#include "tests/game/ads/AdsKit.h"

using namespace adstest;
using adnet::AdFormat;
using game::ads::NativeAdsScript;

namespace {

// Plain pointers for the test's convenience; the objects belong to the world, so they must not be
// used once the panel is destroyed.
struct Panel {
    engine::GameObject* root = nullptr;
    NativeAdsScript* script = nullptr;
    engine::CanvasGroup* group = nullptr;
};

Panel MakePanel(AdsWorld& w) {
    // The build scope stays open until the function returns, so every widget field is assigned
    // within it. Callers find the panel's requests already made when they get it back, without
    // running a frame.
    engine::World::BuildScope scope(w.t.world());
    Panel p;
    p.root = w.t.Create("NativePanel");
    p.group = p.root->AddComponent<engine::CanvasGroup>();
    p.group->alpha = 0;
    p.script = p.root->AddComponent<NativeAdsScript>();
    auto raw = [&](const char* name) { return w.t.Create(name, p.root)->AddComponent<engine::RawImage>(); };
    auto text = [&](const char* name) { return w.t.Create(name, p.root)->AddComponent<engine::Text>(); };
    p.script->nativeAdCanvas = p.group;
    p.script->nativeAdIconImage = raw("Icon");
    p.script->nativeAdChoicesAdImage = raw("AdChoices");
    p.script->nativeAdHeadingText = text("Heading");
    p.script->nativeAdAdvertiserText = text("Advertiser");
    p.script->nativeAdStoreText = text("Store");
    p.script->nativeAdBodyText = text("Body");
    // The icon starts switched off so that a test can tell that the arriving ad switches it on.
    p.script->nativeAdIconImage->gameObject().SetActive(false);
    return p;
}

}  // namespace

TEST(NativeAdsScript, RequestsOnCreationAndEveryEnablingWithAPlainRequestForTheEmptyUnit) {
    AdsWorld w;
    Panel p = MakePanel(w);
    auto requests = w.Requests(AdFormat::Native);
    ASSERT_EQ(requests.size(), 2u);  // created, then enabled
    for (const auto& r : requests) {
        EXPECT_EQ(r.unitId, "");
        EXPECT_TRUE(r.extras.empty());
        EXPECT_FALSE(r.configuration);
    }
    // Disabling must not ask for an ad and enabling must ask for exactly one. In cycle 1 the count
    // stays at 2 when the panel goes off and becomes 3 when it comes back; in cycle 2 it goes from
    // 3 to 4.
    for (int cycle = 1; cycle <= 2; ++cycle) {
        p.root->SetActive(false);
        EXPECT_EQ(w.Requests(AdFormat::Native).size(), 1u + cycle);
        p.root->SetActive(true);
        EXPECT_EQ(w.Requests(AdFormat::Native).size(), 2u + cycle);
    }
}

TEST(NativeAdsScript, AnArrivingAdFillsTheWidgetsRegistersThemAndAFailureLeavesThemAlone) {
    AdsWorld w;
    Panel p = MakePanel(w);
    // Answers the first of the two waiting requests. The second stays pending and serves as the
    // failure further down.
    w.Fill(AdFormat::Native);
    EXPECT_EQ(w.t.LogCount("****************Native Ad  ----   loaded***********"), 1u);
    const auto expected = adnet::AdLoader::TestContent();
    EXPECT_EQ(p.script->nativeAdHeadingText->text, expected.headline);
    EXPECT_EQ(p.script->nativeAdAdvertiserText->text, expected.advertiser);
    EXPECT_EQ(p.script->nativeAdStoreText->text, expected.store);
    EXPECT_EQ(p.script->nativeAdBodyText->text, expected.body);
    EXPECT_EQ(p.script->nativeAdIconImage->texture, expected.iconTexture);
    EXPECT_EQ(p.script->nativeAdChoicesAdImage->texture, expected.adChoicesTexture);
    EXPECT_TRUE(p.script->nativeAdIconImage->gameObject().activeSelf());
    EXPECT_EQ(p.group->alpha, 1);
    EXPECT_FALSE(p.script->unifiedNativeAdLoaded);  // shown at once

    const auto regs = p.script->nativeAd->registrations();
    using A = adnet::NativeAd::Asset;
    // Six widgets are filled but four are registered: the advertiser and store texts get their
    // words without being handed to the ad. The order of registration is fixed as well.
    ASSERT_EQ(regs.size(), 4u);
    EXPECT_EQ(regs[0].asset, A::IconImage);
    EXPECT_EQ(regs[0].object.get(), &p.script->nativeAdIconImage->gameObject());
    EXPECT_EQ(regs[1].asset, A::AdChoicesLogo);
    EXPECT_EQ(regs[2].asset, A::HeadlineText);
    EXPECT_EQ(regs[3].asset, A::BodyText);
    EXPECT_EQ(regs[3].object.get(), &p.script->nativeAdBodyText->gameObject());

    // A marker that the ad content would overwrite, so finding it after the failure proves the
    // widgets were left alone.
    p.script->nativeAdHeadingText->text = "shown before";
    w.Fail(AdFormat::Native);
    EXPECT_TRUE(
        w.t.Logged("Native ad failed to load: Code: 3 (NO_FILL), Message: No ad to show., Domain: adnet"));
    EXPECT_EQ(p.script->nativeAdHeadingText->text, "shown before");

    // Both original requests have been answered by now, so the panel is switched off and on to
    // obtain a third for the replacement ad.
    p.root->SetActive(false);
    p.root->SetActive(true);
    const auto previous = p.script->nativeAd;
    w.Fill(AdFormat::Native);
    EXPECT_NE(p.script->nativeAd, previous);  // the new ad replaces the shown one
    EXPECT_EQ(p.script->nativeAdHeadingText->text, expected.headline);
}

TEST(NativeAdsScript, AnAdArrivingAfterThePanelIsGoneIsDropped) {
    AdsWorld w;
    Panel p = MakePanel(w);
    w.t->Destroy(p.root);
    // A frame runs after Destroy so that the panel is gone before the network answers. Both of its
    // requests are still pending then, and Deliver releases them with no panel to receive them.
    w.t.Frame();
    w.Deliver();
    EXPECT_FALSE(w.t.Logged("****************Native Ad  ----   loaded***********"));
}

TEST(NativeAdsScript, TheBuiltPanelIsWiredAndStaysTransparentUntilItsFirstAd) {
    AdsWorld w;
    engine::GameObject* parent = w.t.Create("Canvas");
    engine::GameObject* root = game::ads::BuildNativeAdPanel(w.t.world(), parent, 0.5f, 0.8f);
    auto* script = root->GetComponent<NativeAdsScript>();
    ASSERT_TRUE(script);
    // The fields point to different widget types, so each is cast to a plain address to fit in one
    // list.
    for (const void* field : {static_cast<const void*>(script->nativeAdCanvas.get()),
                              static_cast<const void*>(script->nativeAdIconImage.get()),
                              static_cast<const void*>(script->nativeAdChoicesAdImage.get()),
                              static_cast<const void*>(script->nativeAdHeadingText.get()),
                              static_cast<const void*>(script->nativeAdAdvertiserText.get()),
                              static_cast<const void*>(script->nativeAdStoreText.get()),
                              static_cast<const void*>(script->nativeAdBodyText.get())})
        EXPECT_NE(field, nullptr);
    EXPECT_EQ(w.Requests(AdFormat::Native).size(), 2u);
    EXPECT_EQ(script->nativeAdCanvas->alpha, 0);
    // The first request fails and the second fills, which shows that a failure neither reveals the
    // empty panel nor stops a later ad from doing so.
    w.Fail(AdFormat::Native);
    EXPECT_EQ(script->nativeAdCanvas->alpha, 0);
    w.Fill(AdFormat::Native);
    EXPECT_EQ(script->nativeAdCanvas->alpha, 1);
    EXPECT_EQ(script->nativeAdHeadingText->text, adnet::AdLoader::TestContent().headline);
}
