/*
 * Drives the ads facade against a manual ad network, from the first launch with its consent
 * question to showing ads in play. The boot tests load a scene that builds the ads object, press a
 * dialog button or seed the store, and then read which requests reached the network and with which
 * extras. The facade tests mostly skip that boot and call the facade directly, releasing the
 * network's answers by hand. Consent passes from one launch to the next through the key-value
 * store, so tests of a second launch share or prefill a store.
 */
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/ads/AdsObject.h"
#include "game/ads/MedaitionSetting.h"
#include "game/progress/ProgressKeys.h"
#include "tests/game/ads/AdsKit.h"

using namespace adstest;
using adnet::AdFormat;
using game::ads::MedaitionSetting;
namespace keys = game::keys;

namespace {

// The boot scene (the ads object) and a splash to load.
void RegisterScenes(engine::World& w) {
    // Registration order sets the build index: Boot is 0, which the Boot helper loads, and Splash
    // is 1, which the tests look for once the consent step is over.
    w.RegisterScene({"Boot", [](engine::World& world) { game::ads::BuildAdsObject(world); }});
    w.RegisterScene({"Splash", [](engine::World& world) { world.CreateObject("SplashMarker"); }});
}

// Loads scene 0, runs one frame and then takes the facade and wrapper from what the scene built,
// instead of adding them with Wrapper(). The scenes must be registered before the load. A failed
// ASSERT here leaves only this helper, not the calling test.
void Boot(AdsWorld& w) {
    RegisterScenes(w.t.world());
    w.t->LoadSceneNow(0);
    w.t.Frame();
    w.facade = AdsPluginScript::Instance();
    ASSERT_TRUE(w.facade);
    w.admob = w.facade->admob.get();
}

// Searches under the consent dialog only, and gives null when the object or its Button is missing.
// The callers use the result unchecked, so a renamed button crashes the test rather than failing
// an expectation.
engine::Button* ButtonNamed(AdsPluginScript& facade, const std::string& name) {
    engine::GameObject* o = facade.consentDialog->Find(name);
    return o ? o->GetComponent<engine::Button>() : nullptr;
}

// The extras expected on a request: "1" when the run has no consent, "0" when it has.
std::map<std::string, std::string> Npa(const char* v) {
    return {{"npa", v}};
}

}  // namespace

TEST(AdsPluginScriptInstance, LogsOncePerReadUntilAFacadeExistsThenFindsItWithoutSearching) {
    AdsWorld w;
    const std::string line = "Cannot Find Object with AdsPlugin Attached.............";
    EXPECT_EQ(AdsPluginScript::Instance(), nullptr);
    EXPECT_EQ(AdsPluginScript::Instance(), nullptr);
    // Two reads without a facade give two lines, so the miss is not remembered. The count must
    // still be 2 after the later reads that succeed.
    EXPECT_EQ(w.t.LogCount(line), 2u);
    engine::GameObject* root = game::ads::BuildAdsObject(w.t.world());
    auto* facade = root->GetComponent<AdsPluginScript>();
    EXPECT_EQ(AdsPluginScript::Instance(), facade);
    EXPECT_EQ(AdsPluginScript::Instance(), facade);
    EXPECT_EQ(w.t.LogCount(line), 2u);
    EXPECT_EQ(root->scene()->name, "DontDestroyOnLoad");
}

TEST(AdsBoot, FirstLaunchWaitsForTheAnswerStoresItAndTheRunStillAsksWithoutConsent) {
    struct Case {
        const char* button;
        int stored;
    };
    // Both answers run the same checks because only the stored value differs: accepting writes 1,
    // yet this run keeps userConsent false and still sends npa "1". The accepted value takes
    // effect at the next launch.
    for (Case c : {Case{"AcceptButton", 1}, Case{"DeclineButton", 0}}) {
        SCOPED_TRACE(c.button);
        AdsWorld w;
        Boot(w);
        EXPECT_TRUE(w.facade->consentDialog->activeSelf());
        EXPECT_EQ(w.store->Get(keys::GDPRShown), engine::KeyValueStore::Value(1));  // before any answer
        EXPECT_EQ(w.net->mediationPartner().hasUserConsent(), false);
        // Ten seconds without an answer must cause neither a request nor a scene change; both wait
        // for the button.
        w.t.Advance(10);
        EXPECT_TRUE(w.net->Requests().empty());
        EXPECT_EQ(w.t->activeScene().buildIndex, 0);

        ButtonNamed(*w.facade, c.button)->Press();
        EXPECT_EQ(w.store->Get(keys::Consent), engine::KeyValueStore::Value(c.stored));
        EXPECT_FALSE(w.facade->consentDialog->activeSelf());
        w.t.Frame();
        EXPECT_EQ(w.t->activeScene().buildIndex, 1);
        EXPECT_EQ(AdsPluginScript::Instance(), w.facade);  // the ads object survived the load
        EXPECT_FALSE(AdsPluginScript::userConsent);
        // The order matters here: the app-open request goes out before initialisation is asked
        // for, and the rewarded one after it. That is why only the second carries the npa extra.
        const auto first = w.net->Requests();
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[0].format, AdFormat::AppOpen);  // before initialising and before any configuration
        EXPECT_FALSE(first[0].initializeRequested);
        EXPECT_FALSE(first[0].configuration);
        EXPECT_TRUE(first[0].extras.empty());
        EXPECT_EQ(first[0].orientation, adnet::ScreenOrientation::LandscapeLeft);
        EXPECT_EQ(first[1].format, AdFormat::Rewarded);
        EXPECT_TRUE(first[1].initializeRequested);
        EXPECT_EQ(first[1].extras, Npa("1"));
    }
}

TEST(AdsBoot, AFirstLaunchEndedBeforeTheAnswerGoesStraightToTheSplashNextTimeWithoutConsent) {
    auto store = std::make_shared<engine::MemoryStore>();
    {
        AdsWorld first(store);
        Boot(first);
        EXPECT_TRUE(first.facade->consentDialog->activeSelf());
    }
    AdsWorld w(store);
    Boot(w);
    EXPECT_FALSE(w.facade->consentDialog->activeSelf());
    // GDPRShown was stored when the dialog appeared, so the dialog stays away, but no answer was
    // ever written. A missing Consent has to count as no consent.
    EXPECT_FALSE(store->Contains(keys::Consent));
    EXPECT_FALSE(AdsPluginScript::userConsent);
    EXPECT_EQ(w.t->activeScene().buildIndex, 1);
    EXPECT_EQ(w.Requests(AdFormat::Rewarded).at(0).extras, Npa("1"));
    EXPECT_EQ(w.net->mediationPartner().hasUserConsent(), false);
}

TEST(AdsBoot, TheSecondLaunchAfterAcceptingAsksWithConsentFromItsFirstRequest) {
    auto store = std::make_shared<engine::MemoryStore>();
    store->Set(keys::GDPRShown, 1);
    store->Set(keys::Consent, 1);
    AdsWorld w(store);
    Boot(w);
    // The AdsWorld constructor resets this static to false, so a true value here can only come
    // from the boot reading the store.
    EXPECT_TRUE(AdsPluginScript::userConsent);
    EXPECT_EQ(w.t->activeScene().buildIndex, 1);
    EXPECT_EQ(w.Requests(AdFormat::Rewarded).at(0).extras, Npa("0"));
    EXPECT_EQ(w.net->mediationPartner().hasUserConsent(), true);
    w.admob->RequestBannerTopRight();
    EXPECT_EQ(w.Requests(AdFormat::Banner).at(0).extras, Npa("0"));
}

TEST(AdsFacade, ShowInterstitialGivesCallsOneFiveAndNineToTheAppOpenAd) {
    AdmobWorld w;
    w.admob->RequestInit(0);
    w.admob->LoadAd();
    w.Deliver();
    const std::string appOpen = "show app-open " + MedaitionSetting::admobAppOpenAdId[0];
    const std::string inter = "show interstitial " + MedaitionSetting::admobIntertetitalAdId[0];
    // Nine calls cover the turn three times: 1, 5 and 9 leave a remainder of 1 when divided by 4
    // and go to the app-open ad, the other six to the interstitial. Both kinds must be loaded
    // beforehand, or a turn would show nothing and the count check would stop the test.
    for (int call = 1; call <= 9; ++call) {
        const size_t before = w.Shows().size();
        w.facade->ShowInterstitial();
        ASSERT_EQ(w.Shows().size(), before + 1) << "call " << call;
        EXPECT_EQ(w.Shows().back(), call % 4 == 1 ? appOpen : inter) << "call " << call;
        for (int i = 0; i < 3; ++i) {  // the ad closes and the next one loads
            w.net->CloseOverlay();
            w.Deliver();
        }
    }
    EXPECT_FALSE(w.t.Logged("Interstitial is not ready yet"));
}

TEST(AdsFacade, ShowInterstitialWithNothingLoadedShowsNothing) {
    AdmobWorld w;
    w.facade->ShowInterstitial();  // the app-open turn: none available, and no interstitial instead
    w.facade->ShowInterstitial();  // no interstitial was ever requested
    // Only the second call logs this, because the app-open turn ends silently. The third call,
    // made while the interstitial is still loading, is an interstitial turn again and brings the
    // count to 2.
    EXPECT_EQ(w.t.LogCount("Interstitial is not ready yet"), 1u);
    w.admob->RequestInit(0);
    w.facade->ShowInterstitial();  // still loading
    EXPECT_EQ(w.t.LogCount("Interstitial is not ready yet"), 2u);
    EXPECT_FALSE(w.facade->IsinterstitailaAvailable());
    w.Deliver();
    EXPECT_TRUE(w.facade->IsinterstitailaAvailable());
    w.facade->DestroyInterstitial();
    EXPECT_TRUE(w.admob->interstitial->isDestroyed());
    EXPECT_TRUE(w.Shows().empty());
}

TEST(AdsFacade, ShowRewardedAdWithNoneLoadedShowsThePopupForTwoAndAHalfSecondsAndLoadsAfresh) {
    AdsWorld w;
    game::ads::BuildAdsObject(w.t.world());
    w.t.Frame();
    w.facade = AdsPluginScript::Instance();
    w.admob = w.facade->admob.get();
    engine::GameObject* popup = w.facade->rewardedNoAvailablePopup.get();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->activeSelf());

    EXPECT_FALSE(w.facade->IsRewardedAwailable());
    w.facade->ShowRewardedAd();
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_TRUE(w.t.Logged("Rewarded ad is not ready yet"));
    // The failed show itself starts this load; nothing had been requested before. Filling it below
    // is what makes the second ShowRewardedAd succeed.
    EXPECT_EQ(w.Requests(AdFormat::Rewarded).size(), 1u);
    // 2.4 and 0.1 seconds add up to the 2.5 the popup stays, so the two checks bracket the moment
    // it closes to within a tenth of a second.
    w.t.Advance(2.4);
    EXPECT_TRUE(popup->activeSelf());
    w.t.Advance(0.1);
    EXPECT_FALSE(popup->activeSelf());

    w.Fill(AdFormat::Rewarded);
    EXPECT_TRUE(w.facade->IsRewardedAwailable());
    w.facade->ShowRewardedAd();
    EXPECT_FALSE(popup->activeSelf());
    ASSERT_TRUE(w.net->overlay());
    EXPECT_EQ(w.net->overlay()->format, AdFormat::Rewarded);
}

TEST(AdsFacade, TheBuiltObjectWiresItsDialogsAndButtons) {
    AdsWorld w;
    engine::GameObject* root = game::ads::BuildAdsObject(w.t.world());
    w.t.Frame();
    auto* facade = root->GetComponent<AdsPluginScript>();
    ASSERT_TRUE(facade);
    EXPECT_EQ(facade->admob.get(), root->GetComponent<Admob>());
    for (auto* dialog : {facade->consentDialog.get(), facade->privacyDialog.get()}) {
        ASSERT_TRUE(dialog);
        // Each dialog's canvas hangs directly under the ads object, so the dialogs stay with it
        // when it is kept across scene loads.
        EXPECT_EQ(dialog->GetComponentInParent<engine::Canvas>()->gameObject().parent(), root);
    }
    EXPECT_EQ(ButtonNamed(*facade, "AcceptButton")->Label(), "ACCEPT");
    EXPECT_EQ(ButtonNamed(*facade, "DeclineButton")->Label(), "DECLINE");

    EXPECT_FALSE(facade->privacyDialog->activeSelf());
    facade->ShowPrivacyDialog();
    EXPECT_TRUE(facade->privacyDialog->activeSelf());
    facade->privacyDialog->Find("PrivacyCloseButton")->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(facade->privacyDialog->activeSelf());
}
