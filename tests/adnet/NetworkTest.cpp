/*
 * Drives the ad network through its public ad classes and checks which events come out, in what
 * order and on which thread. An ad asks a Network for a load and the network holds the answer: an
 * automatic policy gives it once AdvanceTo reaches its due time, a manual one when the test calls
 * ReleaseNext, FailNext or ReleaseAll. Handlers write what they saw into Seen, and most tests end
 * by comparing that list. They compare straight after advancing or releasing, so they rely on
 * those calls returning only when the handlers have run, on worker threads too.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "adnet/Ads.h"
#include "adnet/Native.h"
#include "adnet/Network.h"
#include "adnet/WorldLink.h"
#include "engine/testing/TestWorld.h"

using namespace adnet;

namespace {

// Pads the number to ten digits, so Unit(301) ends in 0000000301. It must not be negative; the
// largest int has exactly ten digits, so the padding never drops below zero.
std::string Unit(int n) {
    std::string digits = std::to_string(n);
    return "adnetw-pub-0000000000009999/" + std::string(10 - digits.size(), '0') + digits;
}

// What handlers saw, from whichever thread raised them.
struct Seen {
    // Guards both lists together, so that an event and the thread that raised it share an index.
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    void Add(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
};

// The handlers keep a reference to seen, which must outlive any event, but a copy of the name,
// because callers pass temporaries.
template <class Ad>
void Watch(Ad& ad, Seen& seen, const std::string& name) {
    ad.OnAdLoaded += [&seen, name](AdObject*, const EventArgs&) { seen.Add(name + " loaded"); };
    ad.OnAdFailedToLoad += [&seen, name](AdObject*, const AdFailedToLoadEventArgs& a) {
        seen.Add(name + " failed " + std::string(ToString(a.loadAdError->code())));
    };
}

template <class Ad>
void WatchShow(Ad& ad, Seen& seen) {
    // Names the sender's unit, so that a test watching two ads can tell which one opened.
    ad.OnAdOpening += [&seen](AdObject* s, const EventArgs&) { seen.Add("opening " + s->unitId()); };
    ad.OnAdDidRecordImpression += [&seen](AdObject*, const EventArgs&) { seen.Add("impression"); };
    ad.OnPaidEvent += [&seen](AdObject*, const AdValueEventArgs& a) {
        seen.Add("paid " + a.adValue.currencyCode + " " + std::to_string(a.adValue.value));
    };
    ad.OnAdFailedToShow += [&seen](AdObject*, const AdErrorEventArgs& a) {
        seen.Add("failed-to-show " + std::string(ToString(a.adError->code())));
    };
    ad.OnAdClosed += [&seen](AdObject*, const EventArgs&) { seen.Add("closed"); };
}

// Sets only these three; tests that need a watch time or self-closing add it to the result.
DeliveryPolicy Auto(double fill, double latency, uint64_t seed) {
    DeliveryPolicy p;
    p.fill = fill;
    p.latency = latency;
    p.seed = seed;
    return p;
}

// Every delivery test runs with the desktop's worker threads and with none, as in the browser.
class NetworkDelivery : public ::testing::TestWithParam<int> {
protected:
    int threads() const { return GetParam(); }
};

// A network on a clock the test moves by hand.
struct HandTimedNetwork {
    // The clock holds this object's address, so the object must stay where it was built and not be
    // copied or moved.
    HandTimedNetwork(const DeliveryPolicy& policy, int threads) : net(policy, threads) {
        net.SetClock([this] { return now; });
    }
    // Moves the clock to `t` and runs what is due by then.
    void At(double t) {
        now = t;
        Run();
    }
    // Separate from At so that a test can change `now`, do something at that moment, and only then
    // let the network catch up.
    void Run() { net.AdvanceTo(now); }

    double now = 0;
    Network net;  // after the clock it reads
};

// The release goes by format and not by unit, so no other interstitial may be waiting when this is
// called.
std::shared_ptr<InterstitialAd> LoadedInterstitial(Network& net, int unit) {
    auto ad = std::make_shared<InterstitialAd>(net, Unit(unit));
    ad->LoadAd(AdRequest::Builder().Build());
    net.ReleaseNext(AdFormat::Interstitial);
    return ad;
}

}  // namespace

TEST_P(NetworkDelivery, AutomaticDeliveryIsRaisedOnItsWorkersInTheSameOrderForTheSameSeed) {
    // Plays the whole scene afresh with its own network, so that two runs can differ only through
    // the seed.
    auto run = [this](uint64_t seed, std::vector<std::thread::id>* threads) {
        Network net(Auto(0.5, 0.4, seed), this->threads());
        Seen seen;
        std::vector<std::shared_ptr<InterstitialAd>> ads;
        for (int i = 0; i < 16; ++i) {
            ads.push_back(std::make_shared<InterstitialAd>(net, Unit(300 + i)));
            Watch(*ads.back(), seen, std::to_string(i));
            ads.back()->LoadAd(AdRequest::Builder().Build());
        }
        // Three quarters of 0.4 is 0.3, so at 0.29 not even the quickest answer is due.
        net.AdvanceTo(0.29);  // the shortest latency is three quarters of the mean
        EXPECT_TRUE(seen.Events().empty());
        // Small steps let answers with different latencies fall due in different calls; by the
        // last one none may be left.
        for (double t = 0.3; t <= 0.55; t += 0.05) net.AdvanceTo(t);
        EXPECT_EQ(net.pendingCount(), 0u);
        if (threads) *threads = seen.threads;
        return seen.Events();
    };
    std::vector<std::thread::id> threads;
    const auto first = run(7, &threads);
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(run(7, nullptr), first);
    // Another seed has to change the outcomes or their order, or the seed would have no effect.
    EXPECT_NE(run(8, nullptr), first);
    int fills = 0;
    for (auto& e : first) fills += e.ends_with("loaded");
    // With a fill of one half, 16 loads must show both outcomes; all or none would mean the rate
    // is ignored.
    EXPECT_GT(fills, 0);
    EXPECT_LT(fills, 16);
    const std::set<std::thread::id> raisedOn(threads.begin(), threads.end());
    if (this->threads() == 0) {
        // Without workers the thread that calls AdvanceTo raises everything itself.
        EXPECT_EQ(raisedOn, std::set<std::thread::id>{std::this_thread::get_id()});
    } else {
        EXPECT_FALSE(raisedOn.contains(std::this_thread::get_id()));
        EXPECT_GT(raisedOn.size(), 1u);  // several workers
    }
}

TEST_P(NetworkDelivery, AutomaticModeRefusesBadUnitsAndOfflineFailsEveryLoad) {
    struct Case {
        DeliveryPolicy policy;
        std::string unit;
        const char* outcome;
    };
    // Each case isolates one cause. The bad units come with a certain fill, so only the unit can
    // fail them; the good unit then fails by being offline and by a fill of zero, and the last
    // case shows that it loads otherwise.
    for (const Case& c :
         {Case{Auto(1, 0.1, 1), "", "x failed INVALID_REQUEST"},
          Case{Auto(1, 0.1, 1), "ca-app-pub-0000/1", "x failed INVALID_REQUEST"},
          Case{DeliveryPolicy::Offline(), Unit(1), "x failed NETWORK_ERROR"},
          Case{Auto(0, 0.1, 1), Unit(1), "x failed NO_FILL"}, Case{Auto(1, 0.1, 1), Unit(1), "x loaded"}}) {
        Network net(c.policy, threads());
        Seen seen;
        auto ad = std::make_shared<RewardedAd>(net, c.unit);
        Watch(*ad, seen, "x");
        ad->LoadAd(AdRequest::Builder().Build());
        // Well past the latency of 0.1, so a missing event cannot be put down to an answer still
        // on its way.
        net.AdvanceTo(1);
        EXPECT_EQ(seen.Events(), std::vector<std::string>{c.outcome}) << c.unit;
    }
}

TEST_P(NetworkDelivery, ManualModeRaisesNothingUntilReleasedAndReleasesByFormat) {
    Network net(DeliveryPolicy::Manual(), threads());
    Seen seen;
    auto banner = std::make_shared<BannerView>(net, Unit(201), AdSize::Banner, AdPosition::Top);
    auto inter = std::make_shared<InterstitialAd>(net, Unit(301));
    Watch(*banner, seen, "banner");
    Watch(*inter, seen, "interstitial");
    banner->LoadAd(AdRequest::Builder().Build());
    inter->LoadAd(AdRequest::Builder().Build());
    // However much time passes, a manual network does not answer by itself.
    net.AdvanceTo(1000);
    EXPECT_TRUE(seen.Events().empty());
    ASSERT_EQ(net.pendingCount(), 2u);
    EXPECT_EQ(net.Pending()[0].format, AdFormat::Banner);

    // Asking by format passes over the banner, although it was requested first.
    EXPECT_TRUE(net.FailNext(AdFormat::Interstitial, ErrorCode::NetworkError));
    EXPECT_FALSE(inter->IsLoaded());
    // Without a format it takes whatever is left, and once nothing waits it returns false.
    EXPECT_TRUE(net.ReleaseNext());
    EXPECT_TRUE(banner->isLoaded());
    EXPECT_FALSE(net.ReleaseNext());
    EXPECT_EQ(seen.Events(),
              (std::vector<std::string>{"interstitial failed NETWORK_ERROR", "banner loaded"}));
}

TEST_P(NetworkDelivery, TheLoadedFlagClearsOnShowAndShowingFailsWhenNotReadyOrBusy) {
    Network net(DeliveryPolicy::Manual(), threads());
    Seen seen;
    auto first = LoadedInterstitial(net, 301);
    auto second = LoadedInterstitial(net, 302);
    WatchShow(*first, seen);
    WatchShow(*second, seen);
    EXPECT_TRUE(first->IsLoaded());

    // Showing uses up the loaded ad, so a second Show on it fails with AD_NOT_READY. The other ad
    // is refused with SHOW_IN_PROGRESS and keeps its flag, so it could still be shown later.
    first->Show();
    EXPECT_FALSE(first->IsLoaded());
    ASSERT_TRUE(net.overlay());
    EXPECT_EQ(net.overlay()->format, AdFormat::Interstitial);
    EXPECT_EQ(net.overlay()->unitId, Unit(301));
    first->Show();   // already shown
    second->Show();  // the first is still on screen
    EXPECT_TRUE(second->IsLoaded());
    net.CloseOverlay();
    EXPECT_FALSE(net.overlay());
    // Raises the show events still held, before the list is compared.
    net.ReleaseAll();
    // Both refusals come before "closed" because they were asked for while the first ad was still
    // up.
    EXPECT_EQ(seen.Events(), (std::vector<std::string>{"opening " + Unit(301), "impression", "paid USD 1250",
                                                       "failed-to-show AD_NOT_READY",
                                                       "failed-to-show SHOW_IN_PROGRESS", "closed"}));

    second->Destroy();
    EXPECT_TRUE(second->IsLoaded());  // destroying leaves the flag as it was
    // A destroyed ad ignores Show altogether: not even a failure is queued.
    second->Show();
    EXPECT_EQ(net.pendingCount(), 0u);
}

TEST_P(NetworkDelivery, ARewardedAdPaysAfterItsWatchTimeUnlessClosedEarly) {
    // A certain fill and no latency, so one Run at the current time is enough to load an ad.
    DeliveryPolicy policy = Auto(1, 0, 1);
    policy.watch = 10;
    HandTimedNetwork clock(policy, threads());
    Network& net = clock.net;
    Seen seen;
    auto load = [&] {
        auto ad = std::make_shared<RewardedAd>(net, Unit(401));
        ad->OnUserEarnedReward += [&](AdObject*, const Reward& r) {
            seen.Add("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        };
        ad->OnAdClosed += [&](AdObject*, const EventArgs&) { seen.Add("closed"); };
        ad->LoadAd(AdRequest::Builder().Build());
        clock.Run();
        return ad;
    };

    auto watched = load();
    watched->Show();
    // A tenth of a second short of the watch time: nothing is earned yet, but the overlay already
    // counts the seconds.
    clock.At(9.9);
    EXPECT_TRUE(seen.Events().empty());
    EXPECT_NEAR(net.overlay()->secondsShown, 9.9, 1e-9);
    EXPECT_EQ(net.overlay()->watchSeconds, 10);
    clock.At(10);
    EXPECT_TRUE(net.overlay()->rewardEarned);
    // Sets the time without running the network, so the close takes place at 12 and the Run after
    // it raises the event.
    clock.now = 12;
    net.CloseOverlay();
    clock.Run();
    EXPECT_EQ(seen.Events(), (std::vector<std::string>{"reward coins 10", "closed"}));

    auto skipped = load();
    skipped->Show();
    // This ad came up at 12, so at 17 it has been watched for 5 of its 10 seconds.
    clock.At(17);
    net.CloseOverlay();
    clock.Run();
    // The two events from the first ad and one "closed": closing early pays nothing.
    EXPECT_EQ(seen.Events().size(), 3u);
    EXPECT_EQ(seen.Events().back(), "closed");
}

TEST_P(NetworkDelivery, HeadlessRunsCloseFullScreenAdsBySelfARewardedOneOnlyOnceEarned) {
    DeliveryPolicy policy = Auto(1, 0, 1);
    policy.watch = 10;
    // Shorter than the watch time on purpose, so that the two rules pull apart for the rewarded
    // ad.
    policy.autoClose = 5;
    HandTimedNetwork clock(policy, threads());
    Network& net = clock.net;
    Seen seen;
    auto inter = std::make_shared<InterstitialAd>(net, Unit(301));
    auto rewarded = std::make_shared<RewardedAd>(net, Unit(401));
    inter->OnAdClosed += [&](AdObject*, const EventArgs&) { seen.Add("interstitial closed"); };
    rewarded->OnUserEarnedReward += [&](AdObject*, const Reward&) { seen.Add("reward"); };
    rewarded->OnAdClosed += [&](AdObject*, const EventArgs&) { seen.Add("rewarded closed"); };
    inter->LoadAd(AdRequest::Builder().Build());
    rewarded->LoadAd(AdRequest::Builder().Build());
    clock.Run();

    inter->Show();
    // Walks up to about 4.9 in small steps, to show that the ad does not close before its 5
    // seconds.
    for (double t = 0; t < 4.95; t += 0.1) clock.At(t);
    EXPECT_TRUE(net.overlay());
    clock.At(5);
    EXPECT_FALSE(net.overlay());

    rewarded->Show();
    clock.At(10.5);
    EXPECT_TRUE(net.overlay());  // 5.5 s: closable by time, but not yet earned
    // Shown at 5, so at 15 it completes its 10 seconds. The reward and the close both fall in this
    // one step, and the reward must come first.
    clock.At(15);
    EXPECT_FALSE(net.overlay());
    EXPECT_EQ(seen.Events(), (std::vector<std::string>{"interstitial closed", "reward", "rewarded closed"}));
}

TEST_P(NetworkDelivery, BannersShowHideAndDestroyTwiceHarmlesslyDroppingTheirPendingAnswers) {
    Network net(DeliveryPolicy::Manual(), threads());
    Seen seen;
    auto banner = std::make_shared<BannerView>(net, Unit(201), AdSize::Banner, AdPosition::BottomLeft);
    Watch(*banner, seen, "banner");
    banner->OnAdOpening += [&](AdObject*, const EventArgs&) { seen.Add("opening"); };
    banner->OnAdClosed += [&](AdObject*, const EventArgs&) { seen.Add("closed"); };
    banner->LoadAd(AdRequest::Builder().Build());
    net.ReleaseNext();
    ASSERT_EQ(net.Banners().size(), 1u);
    EXPECT_TRUE(net.Banners()[0].visible);
    EXPECT_EQ(net.Banners()[0].position, AdPosition::BottomLeft);
    // Hiding affects only what is on screen; the banner stays loaded and can be shown again
    // without a new request.
    banner->Hide();
    EXPECT_TRUE(banner->isLoaded());
    EXPECT_FALSE(banner->isVisible());
    net.ClickBanner(*banner);  // a hidden banner takes no touch
    banner->Show();
    net.ClickBanner(*banner);
    net.ReleaseAll();

    auto rect = std::make_shared<BannerView>(net, "", AdSize::MediumRectangle, AdPosition::Center);
    Watch(*rect, seen, "rect");
    rect->LoadAd(AdRequest::Builder().Build());
    // Its load is still unanswered here. Destroying the ad drops that answer, which is why no
    // "rect" event appears in the list below.
    rect->Destroy();
    rect->Destroy();
    banner->Destroy();
    EXPECT_EQ(net.pendingCount(), 0u);
    EXPECT_FALSE(net.ReleaseNext());
    EXPECT_TRUE(net.Banners().empty());
    rect->LoadAd(AdRequest::Builder().Build());  // a destroyed ad asks for nothing
    // The first load of each banner; the one asked of the destroyed ad is not even recorded.
    EXPECT_EQ(net.Requests(AdFormat::Banner).size(), 2u);
    // A single opening and closing pair, from the click made while the banner was visible.
    EXPECT_EQ(seen.Events(), (std::vector<std::string>{"banner loaded", "opening", "closed"}));
}

TEST_P(NetworkDelivery, EveryRequestIsRecordedWithTheConfigurationAndConsentInForce) {
    Network net(DeliveryPolicy::Manual(), threads());
    auto banner = std::make_shared<BannerView>(net, Unit(202), AdSize::Banner, AdPosition::TopRight);
    // Loaded before anything is configured, so its record shows whether each request keeps the
    // state of its own moment and not the latest.
    banner->LoadAd(AdRequest::Builder().Build());
    RequestConfiguration config = RequestConfiguration::Builder().SetTestDeviceIds({"A", "B"}).Build();
    net.SetRequestConfiguration(config);
    // A null callback is accepted; the request to initialise still counts.
    net.Initialize(nullptr);
    net.mediationPartner().SetHasUserConsent(true);
    auto inter = std::make_shared<InterstitialAd>(net, Unit(301));
    inter->LoadAd(AdRequest::Builder().AddExtra("npa", "0").AddExtra("k", "v").Build());
    AppOpenAd::Load(net, Unit(101), ScreenOrientation::Portrait, AdRequest::Builder().Build(), nullptr);

    const auto r = net.Requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].format, AdFormat::Banner);
    EXPECT_EQ(r[0].unitId, Unit(202));
    EXPECT_EQ(r[0].size, AdSize::Banner);
    EXPECT_EQ(r[0].position, AdPosition::TopRight);
    // These stay unset although configuration, consent and initialisation followed, so the record
    // is not updated afterwards.
    EXPECT_FALSE(r[0].configuration);
    EXPECT_FALSE(r[0].mediationConsent);
    EXPECT_FALSE(r[0].initializeRequested);
    // The extras are kept by key, so the order in which they were added does not matter.
    EXPECT_EQ(r[1].extras, (std::map<std::string, std::string>{{"k", "v"}, {"npa", "0"}}));
    ASSERT_TRUE(r[1].configuration);
    EXPECT_EQ(r[1].configuration->tagForChildDirectedTreatment, TagForChildDirectedTreatment::Unspecified);
    // The number is checked as well as the name, because the journal below prints it.
    EXPECT_EQ(static_cast<int>(r[1].configuration->tagForChildDirectedTreatment), -1);
    EXPECT_EQ(r[1].configuration->testDeviceIds, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(r[1].mediationConsent, true);
    EXPECT_TRUE(r[1].initializeRequested);
    EXPECT_EQ(r[2].format, AdFormat::AppOpen);
    EXPECT_EQ(r[2].orientation, ScreenOrientation::Portrait);
    EXPECT_TRUE(r[2].extras.empty());
    EXPECT_EQ(net.configurationApplyCount(), 1);
    // One line for each call that reached the network, loads and settings alike, in the order they
    // were made.
    EXPECT_EQ(net.Journal(),
              (std::vector<std::string>{"load banner " + Unit(202),
                                        "request-configuration child-directed=-1 test-devices=2",
                                        "initialize", "mediation-consent true",
                                        "load interstitial " + Unit(301), "load app-open " + Unit(101)}));
}

TEST_P(NetworkDelivery, InitialisationReportsEachAdaptersState) {
    for (const DeliveryPolicy& policy : {DeliveryPolicy::Manual(), DeliveryPolicy::Offline()}) {
        Network net(policy, threads());
        std::map<std::string, AdapterState> states;
        net.Initialize([&](const InitializationStatus& s) {
            for (auto& [name, a] : s.getAdapterStatusMap()) states[name] = a.initializationState;
        });
        // Time brings an answer that falls due by itself and ReleaseAll one that is held back, so
        // the same steps serve both policies.
        net.AdvanceTo(10);
        net.ReleaseAll();
        const auto expected =
            policy.mode == DeliveryPolicy::Mode::Offline ? AdapterState::NotReady : AdapterState::Ready;
        EXPECT_EQ(states, (std::map<std::string, AdapterState>{{"adnet.AdNetwork", expected},
                                                               {"adnet.MediationPartner", expected}}));
    }
}

TEST_P(NetworkDelivery, AppOpenLoadsReportTheAdOrAnErrorAndPresentWithPaidEvents) {
    Network net(DeliveryPolicy::Manual(), threads());
    std::shared_ptr<AppOpenAd> got;
    std::optional<LoadAdError> error;
    // Overwrites both results each time, so a leftover from the first load would show up in the
    // checks after the second.
    auto onResult = [&](std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> e) {
        got = std::move(ad);
        error = std::move(e);
    };
    AppOpenAd::Load(net, Unit(102), ScreenOrientation::LandscapeLeft, AdRequest::Builder().Build(), onResult);
    // With no arguments it fails whatever is next, and the error is NO_FILL.
    net.FailNext();
    EXPECT_FALSE(got);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ErrorCode::NoFill);
    EXPECT_EQ(error->message(), "No ad to show.");

    AppOpenAd::Load(net, Unit(102), ScreenOrientation::LandscapeLeft, AdRequest::Builder().Build(), onResult);
    net.ReleaseNext();
    ASSERT_TRUE(got);
    EXPECT_FALSE(error);
    EXPECT_TRUE(got->IsLoaded());
    EXPECT_EQ(got->orientation(), ScreenOrientation::LandscapeLeft);
    // The handlers can only be attached now, because the ad does not exist for the caller until
    // its load has succeeded.
    Seen seen;
    got->OnAdDidPresentFullScreenContent += [&](AdObject*, const EventArgs&) { seen.Add("presented"); };
    got->OnAdDidRecordImpression += [&](AdObject*, const EventArgs&) { seen.Add("impression"); };
    got->OnPaidEvent += [&](AdObject*, const AdValueEventArgs& a) {
        seen.Add("paid " + a.adValue.currencyCode + " " + std::to_string(a.adValue.value));
    };
    got->OnAdDidDismissFullScreenContent += [&](AdObject*, const EventArgs&) { seen.Add("dismissed"); };
    got->Show();
    EXPECT_EQ(net.overlay()->format, AdFormat::AppOpen);
    net.CloseOverlay();
    net.ReleaseAll();
    EXPECT_EQ(seen.Events(),
              (std::vector<std::string>{"presented", "impression", "paid USD 1250", "dismissed"}));
}

TEST_P(NetworkDelivery, NativeLoadersDeliverAssetsAndTakeWidgetRegistrations) {
    engine::testing::TestWorld t;
    Network net(DeliveryPolicy::Manual(), threads());
    std::shared_ptr<NativeAd> got;
    std::vector<std::string> failures;
    // The loader is local to this lambda, so its answer has to be released before the lambda
    // returns.
    auto load = [&](bool native) {
        auto builder = AdLoader::Builder(net, "");
        if (native) builder.ForNativeAd();
        auto loader = builder.Build();
        loader->OnNativeAdLoaded += [&](AdObject*, const NativeAdEventArgs& a) { got = a.nativeAd; };
        loader->OnAdFailedToLoad += [&](AdObject*, const AdFailedToLoadEventArgs& a) {
            failures.push_back(a.loadAdError->ToString());
        };
        loader->LoadAd(AdRequest::Builder().Build());
        net.ReleaseNext();
    };
    // A loader that was told no format fails with an explanation, yet its request is recorded,
    // which is why two are counted below.
    load(false);
    EXPECT_FALSE(got);
    EXPECT_EQ(failures,
              std::vector<std::string>{
                  "Code: 1 (INVALID_REQUEST), Message: The loader asks for no ad format., Domain: adnet"});
    load(true);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->GetHeadlineText(), "AdNet Test Ad");
    EXPECT_EQ(got->GetAdvertiserText(), "AdNet");
    EXPECT_EQ(got->GetStore(), "Test Store");
    EXPECT_FALSE(got->GetBodyText().empty());
    EXPECT_FALSE(got->GetIconTexture().empty());
    EXPECT_FALSE(got->GetAdChoicesLogoTexture().empty());
    EXPECT_EQ(net.Requests(AdFormat::Native).size(), 2u);

    auto* icon = t.Create("icon");
    auto* headline = t.Create("headline");
    EXPECT_TRUE(got->RegisterIconImageGameObject(icon));
    EXPECT_TRUE(got->RegisterHeadlineTextGameObject(headline));
    // A null object is refused and leaves no registration behind; the list holds only the two
    // before it, in the order they were made.
    EXPECT_FALSE(got->RegisterBodyTextGameObject(nullptr));
    const auto regs = got->registrations();
    ASSERT_EQ(regs.size(), 2u);
    EXPECT_EQ(regs[0].asset, NativeAd::Asset::IconImage);
    EXPECT_EQ(regs[0].object.get(), icon);
    EXPECT_EQ(regs[1].asset, NativeAd::Asset::HeadlineText);
}

TEST_P(NetworkDelivery, ThePumpRaisesDueCallbacksOnWorkersAndRunsTheirBodiesOnTheMainThreadThatFrame) {
    engine::testing::TestWorld t;
    Network& net = Install(t.world(), *DeliveryPolicy::Parse("fill=1,latency=0.5,seed=3"), false, threads());
    // A world has one network. Installing again changes its policy and leaves references to it
    // valid.
    EXPECT_EQ(&Install(t.world(), DeliveryPolicy::Manual()), &net);  // the same network, new policy
    EXPECT_EQ(net.policy().mode, DeliveryPolicy::Mode::Manual);
    Install(t.world(), *DeliveryPolicy::Parse("fill=1,latency=0.5,seed=3"), /*headless=*/true);
    EXPECT_EQ(net.policy().autoClose, DeliveryPolicy::kHeadlessClose);
    EXPECT_EQ(&Of(t.world()), &net);

    const auto mainId = std::this_thread::get_id();
    std::thread::id raisedOn;
    std::vector<std::pair<uint64_t, double>> bodies;  // main thread only
    auto ad = std::make_shared<InterstitialAd>(net, Unit(301));
    ad->OnAdLoaded += [&](AdObject* sender, const EventArgs&) {
        raisedOn = std::this_thread::get_id();
        // The handler may be on a worker, so it only queues this body; frame and time are read
        // when the main thread runs it.
        sender->executor().ExecuteInUpdate([&] {
            EXPECT_EQ(std::this_thread::get_id(), mainId);
            bodies.emplace_back(t->time().frameCount, t->time().unscaledTime);
        });
    };
    ad->LoadAd(AdRequest::Builder().Build());
    // Read before the world runs, as the entry is gone once it has been answered.
    const double due = net.Pending().at(0).due;
    EXPECT_TRUE(t.RunUntil([&] { return !bodies.empty(); }, 2));
    EXPECT_EQ(raisedOn == mainId, threads() == 0);
    ASSERT_EQ(bodies.size(), 1u);
    // Not before the answer was due and less than one frame after it: the body runs in the very
    // frame that raises the event, not in the next.
    EXPECT_GE(bodies[0].second, due);
    EXPECT_LT(bodies[0].second, due + t.frameStep());
}

TEST_P(NetworkDelivery, AnAdDestroyedWhileOnScreenStaysUpPaysAndIsDestroyedWhenItCloses) {
    DeliveryPolicy policy = Auto(1, 0, 1);
    policy.watch = 10;
    HandTimedNetwork clock(policy, threads());
    Network& net = clock.net;
    Seen seen;
    auto ad = std::make_shared<RewardedAd>(net, Unit(401));
    ad->OnUserEarnedReward += [&](AdObject*, const Reward&) { seen.Add("reward"); };
    ad->OnAdClosed += [&](AdObject*, const EventArgs&) { seen.Add("closed"); };
    ad->LoadAd(AdRequest::Builder().Build());
    clock.Run();
    ad->Show();
    ad->Destroy();
    ad->Destroy();
    // The ad is still on screen, so both calls only leave a wish behind. It takes effect once the
    // ad closes, after the reward and the closing event have been raised.
    EXPECT_FALSE(ad->isDestroyed());
    clock.At(10);
    net.CloseOverlay();
    clock.Run();
    EXPECT_TRUE(ad->isDestroyed());
    EXPECT_EQ(seen.Events(), (std::vector<std::string>{"reward", "closed"}));
}

// Runs each test above twice, with three workers and with none. The names may hold only letters,
// digits and underscores, hence Workers3 and NoThreads.
INSTANTIATE_TEST_SUITE_P(Threads, NetworkDelivery, ::testing::Values(3, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("NoThreads")
                                                    : "Workers" + std::to_string(info.param);
                         });
