/*
 * Loads ads of five kinds (banner, medium rectangle, interstitial, rewarded, app-open) and keeps
 * what is needed to replace them. A typical request picks an ad unit, builds an ad object,
 * registers handlers through Hook and starts the load. Events come back to the handlers, which
 * pass their work to Post, so fields change on the main thread. Except for the rectangle, a failed
 * load goes to RetryOrGiveUp, which schedules by name a method that can move on to the next ad
 * unit and ask again. InitializeMobileAds starts the app-open and rewarded loads; the other kinds
 * wait for their own request.
 */
#include "game/ads/Admob.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <exception>

#include "adnet/WorldLink.h"
#include "engine/core/CharConv.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/ads/AdsPluginScript.h"
#include "game/ads/MedaitionSetting.h"

namespace game::ads {

namespace {

using engine::Debug;

// Error details are optional in the event arguments, so a missing one becomes empty text and the
// log line is still written.
std::string ErrorText(const std::optional<adnet::LoadAdError>& e) {
    return e ? e->ToString() : std::string();
}
std::string ErrorText(const std::optional<adnet::AdError>& e) {
    return e ? e->ToString() : std::string();
}
// Gives the message alone, where ErrorText gives the whole ToString form.
std::string ErrorMessage(const std::optional<adnet::AdError>& e) {
    return e ? e->message() : std::string();
}

// A number as general format writes it: no fraction digits for a whole amount, no locale.
std::string General(double v) {
    // Fifteen significant digits with a sign, a point and an exponent need far fewer than 64
    // characters. If the conversion fails all the same, the text is empty.
    char buf[64];
    auto [ptr, ec] = engine::ToChars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

// Steps through a list of ad units and wraps at its end: with three units, 0 gives 1 and 2 gives
// 0. A single unit gives 0 again, so it is simply retried. The list must not be empty, since the
// size is the divisor.
int32_t Next(int32_t index, size_t size) {
    return (index + 1) % static_cast<int32_t>(size);
}

// Where each banner type sits, in the order of Admob::BannerType.
constexpr adnet::AdPosition kBannerPositions[] = {
    adnet::AdPosition::Top,    adnet::AdPosition::TopLeft,    adnet::AdPosition::TopRight,
    adnet::AdPosition::Bottom, adnet::AdPosition::BottomLeft, adnet::AdPosition::BottomRight};

}  // namespace

// Needs at least one app-open unit, because front() has no meaning on an empty list. LoadAd
// overwrites AD_UNIT_ID with the unit it is about to request.
Admob::Admob()
    : testDevices{"3F3316E05EADB6D3D59BF02D15FEEA01", "A9913628984C2A492CF01A685080D444",
                  "5C0E8B3A71F94D26E8A3C7B1D59F0E64", "D6B2F0A84C1E97352B6D8F4A0C3E71B9"},
      AD_UNIT_ID(MedaitionSetting::admobAppOpenAdId.front()) {}

adnet::Network& Admob::network() const {
    return adnet::Of(world());
}

template <class A>
std::function<void(adnet::AdObject*, const A&)> Admob::Hook(void (Admob::*handler)(adnet::AdObject*,
                                                                                   const A&)) {
    // The reference is tested when the event arrives and again in the body that Post queues, since
    // the wrapper can be destroyed between the two. The argument type A follows from the handler's
    // signature, so one helper serves plain events, load errors, rewards and paid events.
    engine::Ref<Admob> self(this);
    return [self, handler](adnet::AdObject* sender, const A& args) {
        if (Admob* a = self.get()) (a->*handler)(sender, args);
    };
}

// The sender is used only here, during the callback, and is not kept for the queued body. A
// handler whose body needs the event arguments must capture them by copy, because the reference it
// was given may be dead by the time the body runs.
void Admob::Post(adnet::AdObject* sender, std::function<void(Admob&)> body) {
    engine::Ref<Admob> self(this);
    sender->executor().ExecuteInUpdate([self, body = std::move(body)] {
        if (Admob* a = self.get()) body(*a);
    });
}

void Admob::RetryOrGiveUp(int32_t& counter, const char* retry, bool* stopFlag, const char* giveUpMessage) {
    // The delay is worked out from the count before this failure. Counts 0 to 4 wait 2, 4, 8, 16
    // and 32, and from 5 on the exponent stops at 6, so each further wait is 64. Twenty failures
    // are retried, about 1022 of waiting in all, and the next one gives up.
    const int32_t c = counter;
    // Stops at the top of the range, because going past it would be signed overflow.
    if (counter < INT32_MAX) counter = c + 1;
    if (c < 20) {
        // The retry is found by name, so the string must match a row in methods().
        Invoke(retry, static_cast<float>(std::pow(2.0, std::min(6, c + 1))));
    } else if (stopFlag) {
        // Reached only by kinds that have a stop flag. Without one, as for banners, a count of 20
        // or more schedules nothing and logs nothing, and giveUpMessage may be null.
        Debug::Log(giveUpMessage);
        *stopFlag = true;
    }
}

// ---------------------------------------------------------------- set-up

void Admob::InitializeMobileAds() {
    adnet::Network& net = network();
    net.SetiOSAppPauseOnBackground(true);
    // Goes out before Initialize is called, and the rewarded load below does not wait for the
    // status callback either.
    LoadAd();
    // Touches only the log, so it stays on the network's thread.
    net.Initialize([](const adnet::InitializationStatus& status) {
        // An adapter in any other state than these two is passed over without a log line.
        for (const auto& [name, adapter] : status.getAdapterStatusMap()) {
            if (adapter.initializationState == adnet::AdapterState::NotReady)
                Debug::Log("Adapter: " + name + " not ready.");
            else if (adapter.initializationState == adnet::AdapterState::Ready)
                Debug::Log("Adapter: " + name + " is initialized.");
        }
    });
    CreateAndLoadRewardedAd();
}

adnet::AdRequest Admob::CreateAdRequest() {
    // Set on the network anew for each request built here, before the request itself is made.
    const auto configuration =
        adnet::RequestConfiguration::Builder()
            .SetTagForChildDirectedTreatment(adnet::TagForChildDirectedTreatment::Unspecified)
            .SetTestDeviceIds(testDevices)
            .Build();
    network().SetRequestConfiguration(configuration);
    // Consent is read at this moment, so a changed answer reaches the next request built here but
    // not an ad already loading. "npa" set to "1" asks for non-personalised ads, and consent turns
    // it to "0".
    return adnet::AdRequest::Builder().AddExtra("npa", AdsPluginScript::userConsent ? "0" : "1").Build();
}

// ---------------------------------------------------------------- banners

void Admob::RequestBanner(BannerType type) {
    // The type is used directly as an array index and must lie in 0 to 5. The six public methods
    // pass constants, and RequestBannerAgain checks the stored value first; bottomLeft, for
    // example, is 4 and picks the fifth entry.
    const adnet::AdPosition position = kBannerPositions[type];
    // The old view is taken down before its pointer is replaced, since afterwards nothing here
    // could reach it to remove it.
    if (bannerView) bannerView->Destroy();
    // at() throws if the index is out of range. Next keeps bannerIndex inside the list as long as
    // the list keeps its size.
    const std::string unit = MedaitionSetting::admobBannerAdId.at(static_cast<size_t>(bannerIndex));
    // Remembered so that RequestBannerAgain can put the replacement in the same place.
    bannerType = type;
    if (type == topLeft) Debug::Log("Banner Ad Unit ID: " + unit);
    bannerView = std::make_shared<adnet::BannerView>(network(), unit, adnet::AdSize::Banner, position);
    // Handlers are registered before LoadAd so that an early result is not missed.
    bannerView->OnAdLoaded += Hook(&Admob::HandleAdLoaded);
    bannerView->OnAdFailedToLoad += Hook(&Admob::HandleAdFailedToLoad);
    bannerView->OnAdOpening += Hook(&Admob::HandleAdOpened);
    bannerView->OnAdClosed += Hook(&Admob::HandleAdClosed);
    Debug::Log("**************Baner Loaded*************");
    bannerView->LoadAd(CreateAdRequest());
}

void Admob::RequestBannerTopCenter() {
    RequestBanner(topCenter);
}
void Admob::RequestBannerTopLeft() {
    RequestBanner(topLeft);
}
void Admob::RequestBannerTopRight() {
    RequestBanner(topRight);
}
void Admob::RequestBannerBottomCenter() {
    RequestBanner(bottomCenter);
}
void Admob::RequestBannerBottomLeft() {
    RequestBanner(bottomLeft);
}
void Admob::RequestBannerBottomRight() {
    RequestBanner(bottomRight);
}

void Admob::RequestBannerAgain() {
    if (bannerView) bannerView->Destroy();
    // A failed load clears bannerLoaded, so a retry moves to the next unit. If another request has
    // succeeded since the retry was scheduled, the flag is set again and the unit that worked is
    // kept.
    if (!bannerLoaded) bannerIndex = Next(bannerIndex, MedaitionSetting::admobBannerAdId.size());
    if (bannerType < topCenter || bannerType > bottomRight) return;  // no position: nothing to request
    RequestBanner(bannerType);
}

void Admob::ShowBanner() {
    // Acts on the positioned banner only, not on the rectangle, and does nothing before the first
    // request.
    if (bannerView) bannerView->Show();
}

void Admob::HideBanner() {
    // The view is kept, so ShowBanner can bring it back without a new request.
    if (bannerView) bannerView->Hide();
}

void Admob::HandleAdLoaded(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob& self) {
        // A success ends the run of failures: the next one waits 2 again and has the full twenty
        // retries ahead of it.
        self.bannerFailedCounter = 0;
        self.bannerLoaded = true;
        Debug::Log("HandleAdLoaded event received");
    });
}

void Admob::HandleAdFailedToLoad(adnet::AdObject* sender, const adnet::AdFailedToLoadEventArgs& args) {
    Post(sender, [args](Admob& self) {
        // There is no stop flag for banners, so after twenty failures in a row the retries just
        // end. A later call to one of the public banner methods still sends a request, and a
        // successful load brings the retries back.
        self.RetryOrGiveUp(self.bannerFailedCounter, "RequestBannerAgain", nullptr, nullptr);
        // Clearing this after the retry is scheduled is in time, because the retry waits at least
        // 2 before it reads the flag.
        self.bannerLoaded = false;
        Debug::Log("HandleFailedToReceiveAd event received with message: " + ErrorText(args.loadAdError));
    });
}

void Admob::HandleAdOpened(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob&) { Debug::Log("HandleAdOpened event received"); });
}

void Admob::HandleAdClosed(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob&) { Debug::Log("HandleAdClosed event received"); });
}

// ---------------------------------------------------------------- medium rectangle

void Admob::RequestRectangleAd(adnet::AdPosition pos) {
    // The rectangle has a single ad unit, so there is no index to advance, and its failure handler
    // only logs. It has its own view and can be on screen along with a banner.
    const std::string unit = MedaitionSetting::admobRectangleAdId;
    if (rectangleAdBannerView) rectangleAdBannerView->Destroy();
    rectangleAdBannerView =
        std::make_shared<adnet::BannerView>(network(), unit, adnet::AdSize::MediumRectangle, pos);
    rectangleAdBannerView->OnAdLoaded += Hook(&Admob::HandleRectangleAdLoaded);
    rectangleAdBannerView->OnAdFailedToLoad += Hook(&Admob::HandleRectangleAdFailedToLoad);
    rectangleAdBannerView->OnAdOpening += Hook(&Admob::HandleRectangleAdOpened);
    rectangleAdBannerView->OnAdClosed += Hook(&Admob::HandleRectangleAdClosed);
    rectangleAdBannerView->LoadAd(CreateAdRequest());
}

void Admob::HandleRectangleAdLoaded(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob&) { Debug::Log("HandleAdLoaded event received"); });
}

void Admob::HandleRectangleAdFailedToLoad(adnet::AdObject* sender,
                                          const adnet::AdFailedToLoadEventArgs& args) {
    Post(sender, [args](Admob&) {
        Debug::Log("HandleFailedToReceiveAd event received with message: " + ErrorText(args.loadAdError));
    });
}

void Admob::HandleRectangleAdOpened(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob&) { Debug::Log("HandleAdOpened event received"); });
}

void Admob::HandleRectangleAdClosed(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob&) { Debug::Log("HandleAdClosed event received"); });
}

// ---------------------------------------------------------------- interstitial

void Admob::RequestInit(int initIndex) {
    // The given index serves this request only; initAdIndex, which later reloads go by, is left as
    // it is. A negative index turns into a huge size_t, so at() throws for it just as for one past
    // the end.
    const std::string unit = MedaitionSetting::admobIntertetitalAdId.at(static_cast<size_t>(initIndex));
    Debug::Log("Interstitial Ad Unit ID: " + unit);
    interstitial = std::make_shared<adnet::InterstitialAd>(network(), unit);
    interstitial->OnAdLoaded += Hook(&Admob::HandleInterstitialLoaded);
    interstitial->OnAdFailedToLoad += Hook(&Admob::HandleInterstitialFailedToLoad);
    interstitial->OnAdOpening += Hook(&Admob::HandleInterstitialOpened);
    interstitial->OnAdClosed += Hook(&Admob::HandleInterstitialClosed);
    interstitial->LoadAd(CreateAdRequest());
}

void Admob::ReInitializeInit() {
    // Once the retries have been given up this returns at once, and nothing in this class clears
    // the flag again.
    if (isInterstitialStopped) return;
    if (interstitial) interstitial->Destroy();
    // After a successful load initLoaded stays set, so the reload that follows a closed ad uses
    // the same unit. Only a failed load clears it and lets the index advance.
    if ((!interstitial || !interstitial->IsLoaded()) && !initLoaded)
        initAdIndex = Next(initAdIndex, MedaitionSetting::admobIntertetitalAdId.size());
    RequestInit(initAdIndex);
}

void Admob::HandleInterstitialLoaded(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob& self) {
        self.interstitialFailedCounter = 0;
        self.initLoaded = true;
        Debug::Log("HandleInterstitialLoaded event received");
    });
}

void Admob::HandleInterstitialFailedToLoad(adnet::AdObject* sender,
                                           const adnet::AdFailedToLoadEventArgs& args) {
    Post(sender, [args](Admob& self) {
        // A failure that arrives after giving up is dropped whole, without a log line or another
        // retry.
        if (self.isInterstitialStopped) return;
        self.initLoaded = false;
        self.RetryOrGiveUp(self.interstitialFailedCounter, "ReInitializeInit", &self.isInterstitialStopped,
                           "Interstitail is not available Right Now");
        Debug::Log("HandleInterstitialFailedToLoad event received with message: " +
                   ErrorText(args.loadAdError));
    });
}

void Admob::HandleInterstitialOpened(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob& self) {
        Debug::Log("HandleInterstitialOpened event received");
        // Kept so that HandleInterstitialClosed can undo changes made to the time scale while the
        // ad is up. This must run before the close handler, because the field starts at 0 and
        // restoring that would freeze scaled time.
        self.currentTimeScale = engine::Time::timeScale();
    });
}

void Admob::HandleInterstitialClosed(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob& self) {
        engine::Time::setTimeScale(self.currentTimeScale);
        // The next interstitial is requested as soon as this one closes, so that it has time to
        // load before it is wanted.
        self.ReInitializeInit();
        Debug::Log("HandleInterstitialClosed event received");
    });
}

// ---------------------------------------------------------------- rewarded

void Admob::CreateAndLoadRewardedAd() {
    // Loads from the current unit without advancing rewardedIndex. It serves the first load, the
    // reload after a close or a failed show, and the retries by way of RequestRewarded.
    const std::string unit = MedaitionSetting::admobRewardedAdId.at(static_cast<size_t>(rewardedIndex));
    Debug::Log("Rewarded Ad Unit ID: " + unit);
    rewardedAd = std::make_shared<adnet::RewardedAd>(network(), unit);
    rewardedAd->OnAdLoaded += Hook(&Admob::HandleRewardedAdLoaded);
    rewardedAd->OnAdFailedToLoad += Hook(&Admob::HandleRewardedAdFailedToLoad);
    rewardedAd->OnAdOpening += Hook(&Admob::HandleRewardedAdOpening);
    rewardedAd->OnAdFailedToShow += Hook(&Admob::HandleRewardedAdFailedToShow);
    rewardedAd->OnUserEarnedReward += Hook(&Admob::HandleUserEarnedReward);
    rewardedAd->OnAdClosed += Hook(&Admob::HandleRewardedAdClosed);
    rewardedAd->LoadAd(CreateAdRequest());
}

void Admob::RequestRewarded() {
    if (rewardedAd) rewardedAd->Destroy();
    // Advances only when the last load result was a failure. If a reload has succeeded while this
    // retry was waiting, rewardedLoaded is true and the unit is kept.
    if ((!rewardedAd || !rewardedAd->IsLoaded()) && !rewardedLoaded)
        rewardedIndex = Next(rewardedIndex, MedaitionSetting::admobRewardedAdId.size());
    CreateAndLoadRewardedAd();
}

void Admob::HandleRewardedAdLoaded(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob& self) {
        self.rewardedLoaded = true;
        Debug::Log("HandleRewardedAdLoaded event received");
    });
}

void Admob::HandleRewardedAdFailedToLoad(adnet::AdObject* sender,
                                         const adnet::AdFailedToLoadEventArgs& args) {
    Post(sender, [args](Admob& self) {
        // The stop flag ends the retries, not the requests: CreateAndLoadRewardedAd does not test
        // it and still sends a load, but a failure of that load ends here.
        if (self.isRewardedStopped) return;
        self.rewardedLoaded = false;
        self.RetryOrGiveUp(self.rewardedFailedCounter, "RequestRewarded", &self.isRewardedStopped,
                           "Rewarded is not available Right Now");
        Debug::Log("HandleRewardedAdFailedToLoad event received with message: " +
                   ErrorText(args.loadAdError));
    });
}

void Admob::HandleRewardedAdOpening(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob&) { Debug::Log("HandleRewardedAdOpening event received"); });
}

void Admob::HandleRewardedAdFailedToShow(adnet::AdObject* sender, const adnet::AdErrorEventArgs& args) {
    Post(sender, [args](Admob& self) {
        // An ad that could not be shown is replaced at once by a fresh one from the same unit.
        self.CreateAndLoadRewardedAd();
        Debug::Log("HandleRewardedAdFailedToShow event received with message: " + ErrorText(args.adError));
    });
}

void Admob::HandleUserEarnedReward(adnet::AdObject* sender, const adnet::Reward& args) {
    Post(sender, [args](Admob&) {
        Debug::Log("HandleRewardedAdRewarded event received for " + General(args.amount) + " " + args.type);
        // Listeners are told on the main thread and get no amount, as type and amount go only to
        // the log. Without a facade there is nobody to tell and the event ends with the log line.
        if (AdsPluginScript* facade = AdsPluginScript::Instance()) facade->onRewardedAdComplete.Invoke();
    });
}

void Admob::HandleRewardedAdClosed(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob& self) {
        self.CreateAndLoadRewardedAd();
        Debug::Log("HandleRewardedAdClosed event received");
    });
}

// ---------------------------------------------------------------- app-open

bool Admob::IsAdAvailable() const {
    // An app-open ad counts as usable for less than four hours after it loaded. One loaded at
    // 08:00 is usable at 11:59 (about 3.98 hours) and no longer at 12:00. loadTime outlives the ad
    // it belongs to, so the ad itself has to be tested as well.
    if (!ad || !loadTime) return false;
    const double hours = std::chrono::duration<double>(world().utcClock().Now() - *loadTime).count() / 3600.0;
    return hours < 4.0;
}

void Admob::LoadAd() {
    const adnet::AdRequest request = adnet::AdRequest::Builder().Build();
    const std::string unit = MedaitionSetting::admobAppOpenAdId.at(static_cast<size_t>(appOpenIndex));
    AD_UNIT_ID = unit;
    Debug::Log("App Open Ad Unit ID: " + AD_UNIT_ID);
    // Without a facade (a wrapper used on its own) the load still goes out, in the default orientation.
    const AdsPluginScript* facade = AdsPluginScript::Instance();
    const auto orientation = facade ? facade->screenOrientation : AdsPluginScript::kDefaultOrientation;
    adnet::Network& net = network();
    engine::Ref<Admob> self(this);
    // This callback is given no sender, so Post cannot be used. The executor is fetched now
    // instead, and the callback queues its work there in the same way, with the wrapper tested on
    // the main thread.
    adnet::MainThreadExecutor* executor = &net.executor();
    adnet::AppOpenAd::Load(
        net, AD_UNIT_ID, orientation, request,
        [self, executor](std::shared_ptr<adnet::AppOpenAd> loaded, std::optional<adnet::LoadAdError> error) {
            executor->ExecuteInUpdate([self, loaded, error] {
                if (Admob* a = self.get()) a->OnAppOpenLoaded(loaded, error);
            });
        });
}

void Admob::OnAppOpenLoaded(std::shared_ptr<adnet::AppOpenAd> loaded,
                            const std::optional<adnet::LoadAdError>& error) {
    if (!error) {
        // Neither an ad nor an error: the previous ad and its load time stay as they are.
        if (!loaded) return;
        ad = std::move(loaded);
        // The four hours in IsAdAvailable count from here, so the time must be replaced together
        // with the ad.
        loadTime = world().utcClock().Now();
        return;
    }
    Debug::Log("Failed to load the ad. (reason: " + error->message() + ")");
    // The reason is logged even after giving up, but no further retry is scheduled.
    if (appOpenStopped) return;
    RetryOrGiveUp(appOpenFailedToLoadCounter, "LoadAppOpenAgain", &appOpenStopped,
                  "Appopen is not available Right Now");
}

void Admob::LoadAppOpenAgain() {
    // If a usable ad has arrived since the failure, its unit is kept; otherwise the next unit gets
    // its turn. The load goes out in both cases.
    if (!IsAdAvailable()) appOpenIndex = Next(appOpenIndex, MedaitionSetting::admobAppOpenAdId.size());
    LoadAd();
}

void Admob::ShowAdIfAvailable() {
    // This test also guards the pointer: past it, ad is known to be set. isShowingAd is not set
    // here but in the body queued by HandleAdDidPresentFullScreenContent.
    if (!IsAdAvailable() || isShowingAd) return;
    ad->OnAdDidDismissFullScreenContent += Hook(&Admob::HandleAdDidDismissFullScreenContent);
    ad->OnAdFailedToPresentFullScreenContent += Hook(&Admob::HandleAdFailedToPresentFullScreenContent);
    ad->OnAdDidPresentFullScreenContent += Hook(&Admob::HandleAdDidPresentFullScreenContent);
    ad->OnAdDidRecordImpression += Hook(&Admob::HandleAdDidRecordImpression);
    ad->OnPaidEvent += Hook(&Admob::HandlePaidEvent);
    ad->Show();
}

void Admob::HandleAdDidDismissFullScreenContent(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob& self) {
        Debug::Log("Closed app open ad");
        // A shown ad is not used twice. Dropping it makes IsAdAvailable false until the load
        // started below brings a new one.
        self.ad = nullptr;
        self.isShowingAd = false;
        self.LoadAd();
    });
}

void Admob::HandleAdFailedToPresentFullScreenContent(adnet::AdObject* sender,
                                                     const adnet::AdErrorEventArgs& args) {
    Post(sender, [args](Admob& self) {
        // LoadAd can throw, for instance from at() on a bad index. Catching it here keeps a
        // standard exception from leaving the queued body, and by then the failed ad has already
        // been dropped.
        try {
            Debug::Log("Failed to present the ad (reason: " + ErrorMessage(args.adError) + ")");
            self.ad = nullptr;
            self.LoadAd();
        } catch (const std::exception& e) {
            Debug::Log(e.what());
        }
    });
}

void Admob::HandleAdDidPresentFullScreenContent(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob& self) {
        Debug::Log("Displayed app open ad");
        // From here until the dismiss handler's body runs, ShowAdIfAvailable refuses to show
        // another ad.
        self.isShowingAd = true;
    });
}

void Admob::HandleAdDidRecordImpression(adnet::AdObject* sender, const adnet::EventArgs&) {
    Post(sender, [](Admob&) { Debug::Log("Recorded ad impression"); });
}

void Admob::HandlePaidEvent(adnet::AdObject* sender, const adnet::AdValueEventArgs& args) {
    Post(sender, [args](Admob&) {
        Debug::Log("Received paid event. (currency: " + args.adValue.currencyCode +
                   ", value: " + std::to_string(args.adValue.value));
    });
}

// ---------------------------------------------------------------- by name

const engine::MethodTable& Admob::methods() const {
    // Built once, on the first call, and shared by all instances. The last three rows are private
    // retry methods that, like ReInitializeInit, are scheduled by the strings given to
    // RetryOrGiveUp, so a rename must change both places. RequestRectangleAd has no row and cannot
    // be called by name through this table.
    static const auto table = engine::MethodTable::Of<Admob>({
        {"InitializeMobileAds", &Admob::InitializeMobileAds},
        {"RequestBannerTopLeft", &Admob::RequestBannerTopLeft},
        {"RequestBannerTopCenter", &Admob::RequestBannerTopCenter},
        {"RequestBannerTopRight", &Admob::RequestBannerTopRight},
        {"RequestBannerBottomLeft", &Admob::RequestBannerBottomLeft},
        {"RequestBannerBottomCenter", &Admob::RequestBannerBottomCenter},
        {"RequestBannerBottomRight", &Admob::RequestBannerBottomRight},
        {"ShowBanner", &Admob::ShowBanner},
        {"HideBanner", &Admob::HideBanner},
        {"RequestInit", &Admob::RequestInit},
        {"ReInitializeInit", &Admob::ReInitializeInit},
        {"CreateAndLoadRewardedAd", &Admob::CreateAndLoadRewardedAd},
        {"LoadAd", &Admob::LoadAd},
        {"ShowAdIfAvailable", &Admob::ShowAdIfAvailable},
        {"RequestBannerAgain", &Admob::RequestBannerAgain},
        {"RequestRewarded", &Admob::RequestRewarded},
        {"LoadAppOpenAgain", &Admob::LoadAppOpenAgain},
    });
    return table;
}

}  // namespace game::ads
