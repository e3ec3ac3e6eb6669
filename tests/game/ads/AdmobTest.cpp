/*
 * Tests the Admob wrapper against a simulated network: retries, banner handling, request contents,
 * and the life of interstitial, rewarded and app-open ads. A typical test asks for an ad, answers
 * the pending load with Fill or Fail, moves the clock, and judges by the recorded requests, the
 * log and the wrapper's counters. The retry tests share one table of ad kinds, so the same steps
 * run for each kind. Callback effects show up only after the network's answers are delivered,
 * which is why Deliver stands between an action and its checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/Time.h"
#include "game/ads/MedaitionSetting.h"
#include "tests/game/ads/AdsKit.h"

using namespace adstest;
using adnet::AdFormat;
using game::ads::MedaitionSetting;

namespace {

// One ad kind with a retry: how the facade asks for it, its units and its give-up message.
struct RetryKind {
    const char* name;
    AdFormat format;
    std::function<void(Admob&)> request;
    // In the order the retries walk them; the tests wrap the position at three.
    std::vector<std::string> units;
    // Null for a kind with no give-up message to check, as for banners; the tests then skip that
    // check.
    const char* giveUp;
    // Reads the wrapper's current position in units, which each kind keeps in a field of its own.
    std::function<int32_t(const Admob&)> index;
};

// Tests pick rows by number and line up other arrays with them, so the order banner, interstitial,
// rewarded, app-open must hold. Add a new kind at the end, and extend the arrays indexed
// alongside.
std::vector<RetryKind> RetryKinds() {
    return {
        {"banner", AdFormat::Banner, [](Admob& a) { a.RequestBannerBottomLeft(); },
         MedaitionSetting::admobBannerAdId, nullptr, [](const Admob& a) { return a.bannerIndex; }},
        {"interstitial", AdFormat::Interstitial, [](Admob& a) { a.RequestInit(0); },
         MedaitionSetting::admobIntertetitalAdId, "Interstitail is not available Right Now",
         [](const Admob& a) { return a.initAdIndex; }},
        {"rewarded", AdFormat::Rewarded, [](Admob& a) { a.CreateAndLoadRewardedAd(); },
         MedaitionSetting::admobRewardedAdId, "Rewarded is not available Right Now",
         [](const Admob& a) { return a.rewardedIndex; }},
        {"app-open", AdFormat::AppOpen, [](Admob& a) { a.LoadAd(); }, MedaitionSetting::admobAppOpenAdId,
         "Appopen is not available Right Now",
         [](const Admob& a) { return AdmobTestAccess::appOpenIndex(a); }},
    };
}

// The failure number counts from zero and the exponent is capped at 6: failure 0 gives 2 s, 1
// gives 4 s, 4 gives 32 s, and 5 and above give 64 s.
double ExpectedDelay(int failure) {
    return std::pow(2.0, std::min(6, failure + 1));
}

// Fails the pending load of `kind` and waits for its retry; returns the delay seen (-1: none came).
double FailAndAwaitRetry(AdsWorld& w, const RetryKind& kind, double maxWait = 70) {
    // Taken before the failure, because a retry is recognised by the count growing past this
    // value.
    const size_t before = w.net->requestCount(kind.format);
    w.Fail(kind.format);
    const double failedAt = w.t->time().unscaledTime;
    // The default wait of 70 s is longer than the 64 s cap, so -1 means that no retry was
    // scheduled and not that one was merely late.
    if (!w.t.RunUntil([&] { return w.net->requestCount(kind.format) > before; }, maxWait)) return -1;
    // Uses the time stamped on the request itself, not the moment the loop noticed it.
    return w.Requests(kind.format).back().time - failedAt;
}

}  // namespace

// Each kind gets a fresh world, so counters from one cannot leak into the next. The twenty retries
// take 2 + 4 + 8 + 16 + 32 s and then fifteen times 64 s, or 1022 s of simulated time.
TEST(AdmobRetry, EachKindRetriesAfterDoublingDelaysWalkingItsUnitsAndTheTwentyFirstFailureGivesUp) {
    for (const RetryKind& kind : RetryKinds()) {
        SCOPED_TRACE(kind.name);
        AdmobWorld w;
        kind.request(*w.admob);
        ASSERT_EQ(w.Requests(kind.format).back().unitId, kind.units[0]);
        for (int i = 0; i < 20; ++i) {
            const double delay = FailAndAwaitRetry(w, kind);
            // A retry can only go out on a frame, so it may be one step late; the extra thousandth
            // absorbs rounding.
            EXPECT_NEAR(delay, ExpectedDelay(i), w.t.frameStep() + 1e-3) << "failure " << i + 1;
            // The first failure moves to unit 1, the second to 2, the third back to 0, and the
            // twentieth ends on 2.
            EXPECT_EQ(kind.index(*w.admob), (i + 1) % 3) << "failure " << i + 1;
            EXPECT_EQ(w.Requests(kind.format).back().unitId, kind.units[(i + 1) % 3]);
            if (kind.format == AdFormat::Banner) {
                // A retry must keep the corner of the request that failed.
                EXPECT_EQ(w.Requests(kind.format).back().position, adnet::AdPosition::BottomLeft);
            }
        }
        EXPECT_EQ(FailAndAwaitRetry(w, kind), -1) << "the 21st failure schedules nothing";
        if (kind.giveUp) {
            EXPECT_EQ(w.t.LogCount(kind.giveUp), 1u);
        }

        // a later failure of a request the game makes: no retry, and no second give-up line
        kind.request(*w.admob);
        // The request itself still goes out after the stop; only its failure has no follow-up.
        EXPECT_EQ(FailAndAwaitRetry(w, kind), -1);
        if (kind.giveUp) {
            EXPECT_EQ(w.t.LogCount(kind.giveUp), 1u);
        }
    }
}

// Each kind fails 22 times: twenty with retries, the one that stops it, and one from a later
// request. Banner and app-open log all 22, while interstitial and rewarded log 21.
TEST(AdmobRetry, FailureLinesAreLoggedUntilAKindStopsAndThenOnlyTheAppOpenOneGoesOn) {
    struct Case {
        RetryKind kind;
        std::string line;
        size_t linesAfter22;
    };
    const auto kinds = RetryKinds();
    // The full error text, which three of the kinds log; the app-open line carries only its
    // message part.
    const std::string noFill = "Code: 3 (NO_FILL), Message: No ad to show., Domain: adnet";
    for (const Case& c :
         {Case{kinds[0], "HandleFailedToReceiveAd event received with message: " + noFill, 22},
          Case{kinds[1], "HandleInterstitialFailedToLoad event received with message: " + noFill, 21},
          Case{kinds[2], "HandleRewardedAdFailedToLoad event received with message: " + noFill, 21},
          Case{kinds[3], "Failed to load the ad. (reason: No ad to show.)", 22}}) {
        SCOPED_TRACE(c.kind.name);
        AdmobWorld w;
        c.kind.request(*w.admob);
        // Each of these must bring a retry, or the next Fail would have no pending load to answer.
        for (int i = 0; i < 20; ++i) ASSERT_GT(FailAndAwaitRetry(w, c.kind), 0);
        w.Fail(c.kind.format);  // 21st
        c.kind.request(*w.admob);
        w.Fail(c.kind.format);  // 22nd
        EXPECT_EQ(w.t.LogCount(c.line), c.linesAfter22);
    }
}

// Three failures use up the delays of 2, 4 and 8 s before a load succeeds. The next failure then
// waits 2 s if the counter was reset and 16 s if it went on counting.
TEST(AdmobRetry, ASuccessfulLoadResetsTheBannerAndInterstitialCountersButNotTheRewardedAndAppOpenOnes) {
    const auto kinds = RetryKinds();
    // One entry per row of RetryKinds, in the same order.
    const double expected[] = {2, 2, 16, 16};
    for (size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(kinds[k].name);
        AdmobWorld w;
        kinds[k].request(*w.admob);
        for (int i = 0; i < 3; ++i) ASSERT_GT(FailAndAwaitRetry(w, kinds[k]), 0);
        // Answers the load that the third retry has just requested.
        w.Fill(kinds[k].format);
        kinds[k].request(*w.admob);
        EXPECT_NEAR(FailAndAwaitRetry(w, kinds[k]), expected[k], w.t.frameStep() + 1e-3);
    }
}

// Ten failures, a success and ten more failures make twenty, so the kind is still running; one
// more reaches the limit.
TEST(AdmobRetry, TwentyOneRewardedFailuresInTheWholeRunStopItEvenWithLoadsInBetween) {
    const RetryKind kind = RetryKinds()[2];
    AdmobWorld w;
    kind.request(*w.admob);
    for (int i = 0; i < 10; ++i) ASSERT_GT(FailAndAwaitRetry(w, kind), 0);
    w.Fill(AdFormat::Rewarded);
    EXPECT_TRUE(AdmobTestAccess::rewardedLoaded(*w.admob));
    // The success leaves the count at 10. A reset here would let the kind go on past its 21st
    // failure.
    EXPECT_EQ(w.admob->rewardedFailedCounter, 10);
    kind.request(*w.admob);
    for (int i = 0; i < 10; ++i) ASSERT_GT(FailAndAwaitRetry(w, kind), 0);
    EXPECT_FALSE(AdmobTestAccess::isRewardedStopped(*w.admob));
    EXPECT_EQ(FailAndAwaitRetry(w, kind), -1);
    EXPECT_TRUE(AdmobTestAccess::isRewardedStopped(*w.admob));
    EXPECT_TRUE(w.t.Logged("Rewarded is not available Right Now"));
}

TEST(AdmobRetry, AStoppedInterstitialIsNotReloadedAfterItCloses) {
    const RetryKind kind = RetryKinds()[1];
    AdmobWorld w;
    kind.request(*w.admob);
    for (int i = 0; i < 20; ++i) ASSERT_GT(FailAndAwaitRetry(w, kind), 0);
    // The 21st failure, which sets the stopped flag.
    w.Fail(AdFormat::Interstitial);
    ASSERT_TRUE(AdmobTestAccess::isInterstitialStopped(*w.admob));
    w.admob->RequestInit(0);  // the game's own request still loads one
    w.Fill(AdFormat::Interstitial);
    w.admob->interstitial->Show();
    w.net->CloseOverlay();
    w.Deliver();
    EXPECT_TRUE(w.t.Logged("HandleInterstitialClosed event received"));
    // The close has already been handled; this second delivery gives an unwanted reload the chance
    // to show itself before the count.
    w.Deliver();
    // The first request, twenty retries and the game's own request make 22, so the close added
    // none.
    EXPECT_EQ(w.Requests(AdFormat::Interstitial).size(), 22u);
}

// The successful load does not cancel the pending retry. It still fires, but with the failure
// counter back at 0 it asks for unit 0 instead of moving on to unit 1.
TEST(AdmobBanner, ARetryAfterALoadInBetweenStaysOnItsUnitAndUsesTheLastRequestsPosition) {
    AdmobWorld w;
    w.admob->RequestBannerTopRight();
    w.Fail(AdFormat::Banner);  // retry pending in 2 s
    w.admob->RequestBannerBottomLeft();
    w.Fill(AdFormat::Banner);
    EXPECT_EQ(w.admob->bannerFailedCounter, 0);
    const size_t before = w.Requests(AdFormat::Banner).size();
    // Three seconds covers the 2 s delay that was already running when the second banner loaded.
    ASSERT_TRUE(w.t.RunUntil([&] { return w.Requests(AdFormat::Banner).size() > before; }, 3));
    const auto retry = w.Requests(AdFormat::Banner).back();
    EXPECT_EQ(retry.unitId, MedaitionSetting::admobBannerAdId[0]);
    EXPECT_EQ(retry.position, adnet::AdPosition::BottomLeft);
    EXPECT_EQ(w.admob->bannerIndex, 0);
}

// Each request replaces the view before it, so the loop also checks that the old one is destroyed
// and does not pile up on screen.
TEST(AdmobBanner, TheSixRequestsRecordTheirTypeAndPositionAndOnlyTopLeftLogsItsUnit) {
    struct Case {
        void (Admob::*request)();
        Admob::BannerType type;
        adnet::AdPosition position;
    };
    AdmobWorld w;
    // Set away from 0 to show that the requests read the current index and do not always take the
    // first unit.
    w.admob->bannerIndex = 1;
    const std::string unitLine = "Banner Ad Unit ID: " + MedaitionSetting::admobBannerAdId[1];
    size_t n = 0;
    for (Case c :
         {Case{&Admob::RequestBannerTopCenter, Admob::topCenter, adnet::AdPosition::Top},
          Case{&Admob::RequestBannerTopLeft, Admob::topLeft, adnet::AdPosition::TopLeft},
          Case{&Admob::RequestBannerTopRight, Admob::topRight, adnet::AdPosition::TopRight},
          Case{&Admob::RequestBannerBottomCenter, Admob::bottomCenter, adnet::AdPosition::Bottom},
          Case{&Admob::RequestBannerBottomLeft, Admob::bottomLeft, adnet::AdPosition::BottomLeft},
          Case{&Admob::RequestBannerBottomRight, Admob::bottomRight, adnet::AdPosition::BottomRight}}) {
        // Held so that the replaced view can still be asked about after the request; empty on the
        // first pass.
        auto previous = w.admob->bannerView;
        (w.admob->*c.request)();
        ++n;
        EXPECT_EQ(AdmobTestAccess::bannerType(*w.admob), c.type);
        const auto r = w.Requests(AdFormat::Banner).back();
        EXPECT_EQ(r.position, c.position);
        EXPECT_EQ(r.size, adnet::AdSize::Banner);
        EXPECT_EQ(r.unitId, MedaitionSetting::admobBannerAdId[1]);
        if (previous) {
            EXPECT_TRUE(previous->isDestroyed());
        }
        // Counts requests, not loads: nothing is filled in this test, yet the line appears once
        // for each call.
        EXPECT_EQ(w.t.LogCount("**************Baner Loaded*************"), n);
        // The count is cumulative. It is 0 after the top-centre request, becomes 1 with top-left
        // and must stay 1 for the rest; the comparison relies on top-centre being the one tested
        // type ordered before topLeft.
        EXPECT_EQ(w.t.LogCount(unitLine), c.type >= Admob::topLeft ? 1u : 0u);
    }
}

TEST(AdmobBanner, ShowAndHideActOnTheRecordedBannerOnlyAndTheBodiesLog) {
    AdmobWorld w;
    w.admob->ShowBanner();  // none recorded: nothing
    w.admob->HideBanner();
    w.facade->ShowBanner();
    w.facade->HideBanner();
    // With no banner recorded, the four calls must leave no trace in the network's journal, so its
    // last entry, if there is one, is still a mediation line.
    EXPECT_TRUE(w.net->Journal().empty() || w.net->Journal().back().starts_with("mediation"));

    w.admob->RequestBannerTopRight();
    w.Fill(AdFormat::Banner);
    EXPECT_TRUE(w.t.Logged("HandleAdLoaded event received"));
    w.admob->HideBanner();
    EXPECT_FALSE(w.net->Banners().at(0).visible);
    // Hiding keeps the view, which is why ShowBanner can bring it back without a new request.
    EXPECT_TRUE(w.admob->bannerView);
    w.admob->ShowBanner();
    EXPECT_TRUE(w.net->Banners().at(0).visible);
    // One click produces both the opened and the closed callback.
    w.net->ClickBanner(*w.admob->bannerView);
    w.Deliver();
    EXPECT_TRUE(w.t.Logged("HandleAdOpened event received"));
    EXPECT_TRUE(w.t.Logged("HandleAdClosed event received"));
}

// Rectangles are requested under the Banner format too, so size is what tells them apart here.
TEST(AdmobRectangle, ANewRectangleDestroysTheLoadedOneAndAFailedOneIsNotRetried) {
    AdmobWorld w;
    w.admob->RequestRectangleAd(adnet::AdPosition::Center);
    w.Fill(AdFormat::Banner);
    EXPECT_TRUE(w.t.Logged("HandleAdLoaded event received"));
    // Kept because the next request replaces the wrapper's own reference.
    auto first = w.admob->rectangleAdBannerView;
    w.facade->RequestRectangle(adnet::AdPosition::Bottom);
    EXPECT_TRUE(first->isDestroyed());
    const auto r = w.Requests(AdFormat::Banner).back();
    EXPECT_EQ(r.unitId, "");
    EXPECT_EQ(r.size, adnet::AdSize::MediumRectangle);
    EXPECT_EQ(r.position, adnet::AdPosition::Bottom);
    EXPECT_EQ(r.extras.at("npa"), "1");
    w.Fail(AdFormat::Banner, adnet::ErrorCode::InvalidRequest);
    EXPECT_TRUE(
        w.t.Logged("HandleFailedToReceiveAd event received with message: Code: 1 (INVALID_REQUEST), "
                   "Message: Invalid request., Domain: adnet"));
    // Longer than the longest retry delay of 64 s, so a count that stays at 2 proves that no retry
    // was scheduled.
    w.t.Advance(70);
    EXPECT_EQ(w.Requests(AdFormat::Banner).size(), 2u);
    w.facade->HideRectangleAd();  // destroys it: showing needs a new request
    EXPECT_TRUE(w.admob->rectangleAdBannerView->isDestroyed());
    w.facade->ShowRectangleAd();
    // Showing a destroyed rectangle must not put it back on screen.
    EXPECT_TRUE(w.net->Banners().empty());
}

// The flag is read as each request is built, so "npa" goes 1, 0, 1 as consent goes off, on, off.
// The flag is static and outlives the world; the last case leaves it off.
TEST(AdmobRequest, NpaFollowsTheConsentFlagAtTheTimeEachRequestIsBuilt) {
    struct Case {
        bool consent;
        const char* npa;
    };
    AdmobWorld w;
    for (Case c : {Case{false, "1"}, Case{true, "0"}, Case{false, "1"}}) {
        AdsPluginScript::userConsent = c.consent;
        w.admob->RequestInit(0);
        EXPECT_EQ(w.Requests(AdFormat::Interstitial).back().extras,
                  (std::map<std::string, std::string>{{"npa", c.npa}}));
    }
    EXPECT_EQ(w.Requests(AdFormat::Interstitial)[1].extras.at("npa"), "0");  // unchanged by the later flip
}

TEST(AdmobRequest, EveryCommonRequestReappliesTheConfigurationAndAppOpenLoadsDoNot) {
    AdmobWorld w;
    // Set-up may already have applied a configuration, so later checks compare with this starting
    // count.
    const int start = w.net->configurationApplyCount();
    w.admob->LoadAd();
    EXPECT_EQ(w.net->configurationApplyCount(), start);
    // Still empty after the app-open load, so that request went out with no configuration at all.
    EXPECT_FALSE(w.net->GetRequestConfiguration());
    EXPECT_TRUE(w.Requests(AdFormat::AppOpen).back().extras.empty());

    w.admob->RequestInit(0);
    w.admob->RequestInit(0);
    w.admob->CreateAndLoadRewardedAd();
    w.admob->RequestBannerTopCenter();
    w.admob->RequestRectangleAd(adnet::AdPosition::Top);
    // Two interstitials, a rewarded ad, a banner and a rectangle make five. The repeated
    // interstitial shows that the configuration is applied for each request and not just once.
    EXPECT_EQ(w.net->configurationApplyCount(), start + 5);
    const auto config = w.Requests(AdFormat::Interstitial).back().configuration;
    ASSERT_TRUE(config);
    EXPECT_EQ(static_cast<int>(config->tagForChildDirectedTreatment), -1);
    EXPECT_EQ(config->testDeviceIds, AdmobTestAccess::testDevices(*w.admob));
    ASSERT_EQ(config->testDeviceIds.size(), 4u);
    for (const auto& id : config->testDeviceIds) {
        EXPECT_EQ(id.size(), 32u);
        // Finding no character outside this set means that the id is all digits and capital A to
        // F; a lower-case letter would fail.
        EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
    }
}

// The time scale is saved by the opened callback and put back by the closed one, whatever the game
// sets in between: 0.5 is saved, the game sets 0, and closing returns 0.5.
TEST(AdmobInterstitial, ClosingRestoresTheTimeScaleSavedAtOpeningAndReloadsTheSameUnit) {
    AdmobWorld w;
    w.admob->initAdIndex = 2;
    w.admob->RequestInit(0);  // the facade's request: unit 0, index left alone
    EXPECT_EQ(w.Requests(AdFormat::Interstitial).back().unitId, MedaitionSetting::admobIntertetitalAdId[0]);
    EXPECT_EQ(w.admob->initAdIndex, 2);
    // The ad about to be shown came from unit 0. Moving the index to 1 shows that the reload on
    // closing takes its unit from the index and not from the ad that closed.
    w.admob->initAdIndex = 1;
    w.Fill(AdFormat::Interstitial);
    EXPECT_TRUE(w.t.Logged("HandleInterstitialLoaded event received"));

    engine::Time::setTimeScale(0.5f);
    w.admob->interstitial->Show();
    // The opened callback has to run here, before the scale is changed to 0, or 0 would be the
    // value saved and restored.
    w.Deliver();
    EXPECT_TRUE(w.t.Logged("HandleInterstitialOpened event received"));
    EXPECT_EQ(AdmobTestAccess::currentTimeScale(*w.admob), 0.5f);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);  // opening does not touch it
    engine::Time::setTimeScale(0);               // the game pauses under the ad
    w.net->CloseOverlay();
    w.Deliver();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_TRUE(w.t.Logged("HandleInterstitialClosed event received"));
    EXPECT_EQ(w.admob->initAdIndex, 1);
    EXPECT_EQ(w.Requests(AdFormat::Interstitial).back().unitId, MedaitionSetting::admobIntertetitalAdId[1]);
}

// A failure to show is not a failure to load: the replacement is requested at once, and neither
// the unit index nor the failure counter moves.
TEST(AdmobRewarded, AFailureToShowLoadsAnotherAtOnceAtTheSamePosition) {
    AdmobWorld w;
    w.admob->rewardedIndex = 1;
    w.admob->CreateAndLoadRewardedAd();
    w.Fill(AdFormat::Rewarded);
    EXPECT_TRUE(w.t.Logged("HandleRewardedAdLoaded event received"));
    w.admob->rewardedAd->Show();
    w.admob->rewardedAd->Show();  // shown already: the network refuses
    const size_t before = w.Requests(AdFormat::Rewarded).size();
    // Runs the callbacks of both Show calls: the first one's opening and the second one's refusal.
    w.Deliver();
    EXPECT_TRUE(w.t.Logged("HandleRewardedAdOpening event received"));
    EXPECT_TRUE(
        w.t.Logged("HandleRewardedAdFailedToShow event received with message: Code: 4 (AD_NOT_READY), "
                   "Message: The ad is not ready to be shown., Domain: adnet"));
    EXPECT_EQ(w.Requests(AdFormat::Rewarded).size(), before + 1);
    EXPECT_EQ(w.admob->rewardedIndex, 1);
    EXPECT_EQ(w.admob->rewardedFailedCounter, 0);
}

// The two cases also fix how the amount is printed: 10 without decimals, 2.5 with one.
TEST(AdmobRewarded, AnEarnedRewardLogsAmountAndTypeAndRaisesTheEventOnceThenTheCloseReloads) {
    struct Case {
        const char* type;
        double amount;
        const char* line;
    };
    for (Case c : {Case{"coins", 10, "HandleRewardedAdRewarded event received for 10 coins"},
                   Case{"gold", 2.5, "HandleRewardedAdRewarded event received for 2.5 gold"}}) {
        auto policy = adnet::DeliveryPolicy::Manual();
        policy.reward.type = c.type;
        policy.reward.amount = c.amount;
        AdmobWorld w(policy);
        int raised = 0;
        w.facade->onRewardedAdComplete.Add([&] { ++raised; });
        w.admob->CreateAndLoadRewardedAd();
        w.Fill(AdFormat::Rewarded);
        w.facade->ShowRewardedAd();
        w.Deliver();
        // The overlay is still open when the watch time ends, so the event is raised by the reward
        // and does not wait for the close.
        w.t.Advance(policy.watch);
        w.Deliver();
        EXPECT_TRUE(w.t.Logged(c.line));
        EXPECT_EQ(raised, 1);
        // Counted after the reward and before the close, so the extra request can only come from
        // closing.
        const size_t before = w.Requests(AdFormat::Rewarded).size();
        w.net->CloseOverlay();
        w.Deliver();
        EXPECT_TRUE(w.t.Logged("HandleRewardedAdClosed event received"));
        EXPECT_EQ(w.Requests(AdFormat::Rewarded).size(), before + 1);
        EXPECT_EQ(raised, 1);
    }
}

// Adding the same listener again is not merged, and Remove takes away one registration. The first
// reward pays 2 x 300 = 600 and the second a single 300, making 900.
TEST(AdmobRewarded, AListenerAddedTwicePaysTwiceAndOnceAfterOneRemoval) {
    // Declared before the world, so it outlives the event that holds its address.
    struct Garage {
        int cash = 0;
        void OneLifeAdd() { cash += 300; }
    } garage;
    AdmobWorld w;
    w.facade->onRewardedAdComplete.Add(&garage, &Garage::OneLifeAdd);
    w.facade->onRewardedAdComplete.Add(&garage, &Garage::OneLifeAdd);
    w.admob->CreateAndLoadRewardedAd();
    auto earn = [&] {
        // On the first call this fills the explicit request, and on the second the reload that the
        // previous close asked for.
        w.Deliver();  // the pending load fills
        w.facade->ShowRewardedAd();
        w.t.Advance(w.net->policy().watch);
        w.net->CloseOverlay();
        w.Deliver();
    };
    earn();
    EXPECT_EQ(garage.cash, 600);
    w.facade->onRewardedAdComplete.Remove(&garage, &Garage::OneLifeAdd);
    earn();
    EXPECT_EQ(garage.cash, 900);
}

// Half the watch time earns nothing, yet the close is still reported. Code that waits for a video
// to end cannot rely on the reward event.
TEST(AdmobRewarded, ARewardedAdClosedBeforeItsWatchTimePaysNothing) {
    AdmobWorld w;
    int raised = 0;
    w.facade->onRewardedAdComplete.Add([&] { ++raised; });
    w.admob->CreateAndLoadRewardedAd();
    w.Fill(AdFormat::Rewarded);
    w.facade->ShowRewardedAd();
    w.t.Advance(w.net->policy().watch / 2);
    w.net->CloseOverlay();
    w.Deliver();
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(w.t.Logged("HandleRewardedAdClosed event received"));
}

// The limit is exclusive: at 3 hours 59 minutes the ad is shown, and at exactly 4 hours it is
// refused.
TEST(AdmobAppOpen, AnAdIsShownUnderFourHoursOldAndNotFromFourHours) {
    struct Case {
        double hours;
        bool shown;
    };
    for (Case c : {Case{3 + 59.0 / 60, true}, Case{4, false}, Case{5, false}}) {
        AdmobWorld w;
        w.admob->LoadAd();
        w.Fill(AdFormat::AppOpen);
        ASSERT_TRUE(AdmobTestAccess::ad(*w.admob));
        w.t.AdvanceClock(c.hours);
        w.facade->ShowAppOpenAd();
        EXPECT_EQ(w.net->overlay().has_value(), c.shown) << c.hours;
        if (!c.shown) {  // an expired ad stays recorded and nothing replaces it
            // Longer than any retry delay, so the single request shows that an expired ad triggers
            // no reload, neither at once nor later.
            w.t.Advance(100);
            EXPECT_TRUE(AdmobTestAccess::ad(*w.admob));
            EXPECT_EQ(w.Requests(AdFormat::AppOpen).size(), 1u);
        }
    }
}

// The ad stays recorded while it is on screen. Only the dismissal clears it together with the
// showing flag, and then asks for the next one.
TEST(AdmobAppOpen, PresentedAdsAreNotShownAgainAndDismissingLoadsTheNextFromTheSameUnit) {
    AdmobWorld w;
    w.admob->LoadAd();
    w.Fill(AdFormat::AppOpen);
    w.admob->ShowAdIfAvailable();
    w.Deliver();
    EXPECT_TRUE(AdmobTestAccess::isShowingAd(*w.admob));
    EXPECT_TRUE(w.t.Logged("Displayed app open ad"));
    EXPECT_TRUE(w.t.Logged("Recorded ad impression"));
    EXPECT_TRUE(w.t.Logged("Received paid event. (currency: USD, value: 1250"));
    // Ignored because an ad is already showing, so the network still records one show.
    w.admob->ShowAdIfAvailable();
    EXPECT_EQ(w.Shows().size(), 1u);

    w.net->CloseOverlay();
    w.Deliver();
    EXPECT_TRUE(w.t.Logged("Closed app open ad"));
    EXPECT_FALSE(AdmobTestAccess::ad(*w.admob));
    EXPECT_FALSE(AdmobTestAccess::isShowingAd(*w.admob));
    const auto loads = w.Requests(AdFormat::AppOpen);
    // The explicit load plus the one made on dismissal. That second load stays on the first unit,
    // since only failed loads move the index.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].unitId, loads[0].unitId);
    EXPECT_EQ(loads[1].orientation, w.facade->screenOrientation);
    EXPECT_EQ(AdmobTestAccess::adUnitId(*w.admob), MedaitionSetting::admobAppOpenAdId[0]);
}

TEST(AdmobAppOpen, AFailureToPresentDropsTheAdAndLoadsAtOnce) {
    AdmobWorld w;
    w.admob->LoadAd();
    w.admob->RequestInit(0);
    // Fills both pending loads, so what stops the app-open ad below is the busy screen and not a
    // missing ad.
    w.Deliver();
    w.admob->interstitial->Show();  // on screen: the app-open ad cannot present
    w.admob->ShowAdIfAvailable();
    w.Deliver();
    EXPECT_TRUE(w.t.Logged("Failed to present the ad (reason: Another full-screen ad is on screen.)"));
    EXPECT_FALSE(AdmobTestAccess::ad(*w.admob));
    EXPECT_FALSE(AdmobTestAccess::isShowingAd(*w.admob));
    EXPECT_EQ(w.Requests(AdFormat::AppOpen).size(), 2u);
    // Failing to present is not counted as a failed load, so the new request goes out with no
    // retry delay.
    EXPECT_EQ(AdmobTestAccess::appOpenFailedToLoadCounter(*w.admob), 0);
}

TEST(AdmobSetUp, AdapterStatesAreLoggedOnTheNetworksThreadAndBodiesOnTheMainThread) {
    auto policy = adnet::DeliveryPolicy::Manual();
    // The third state is a value outside the two that produce a log line, so adapter C must log
    // nothing.
    policy.adapters = {{"A", adnet::AdapterState::NotReady},
                       {"B", adnet::AdapterState::Ready},
                       {"C", static_cast<adnet::AdapterState>(7)}};
    AdsWorld w(nullptr, policy);
    std::mutex mutex;
    std::map<std::string, std::thread::id> loggedOn;
    engine::Debug::SetListener([&](const std::string& line) {
        // The listener is called from the network's thread as well as the main one, so the map
        // needs the lock.
        std::lock_guard lock(mutex);
        loggedOn[line] = std::this_thread::get_id();
    });
    w.Wrapper();
    w.admob->InitializeMobileAds();
    w.Deliver();
    // The listener refers to the local mutex and map, so it must be removed before they go out of
    // scope. After this the map can be read without the lock.
    engine::Debug::SetListener({});

    EXPECT_TRUE(w.t.Logged("Adapter: A not ready."));
    EXPECT_TRUE(w.t.Logged("Adapter: B is initialized."));
    for (const auto& line : w.t.Log()) EXPECT_FALSE(line.starts_with("Adapter: C")) << line;
    const auto mainId = std::this_thread::get_id();
    // Work that must stay on the main thread cannot be done where this line is logged; the
    // rewarded callback's body is moved to the main thread first.
    EXPECT_NE(loggedOn.at("Adapter: B is initialized."), mainId);
    EXPECT_EQ(loggedOn.at("HandleRewardedAdLoaded event received"), mainId);

    const auto journal = w.net->Journal();
    // Only the last five entries are compared, so anything recorded before set-up does not matter.
    const std::vector<std::string> order(journal.end() - 5, journal.end());
    // The order matters: the app-open load goes out before initialisation and without a
    // configuration, while the rewarded load comes after it, straight after its configuration is
    // applied.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "pause-on-background true", "load app-open " + MedaitionSetting::admobAppOpenAdId[0],
                         "initialize", "request-configuration child-directed=-1 test-devices=4",
                         "load rewarded " + MedaitionSetting::admobRewardedAdId[0]}));
    EXPECT_TRUE(w.net->iOSAppPauseOnBackground());
    // Set-up loads neither of these; they wait until something requests them.
    EXPECT_TRUE(w.Requests(AdFormat::Banner).empty());
    EXPECT_TRUE(w.Requests(AdFormat::Interstitial).empty());
}

// The load is still unanswered when the wrapper goes away, so its callback arrives with no living
// object to act on.
TEST(AdmobSetUp, ABodyQueuedForADestroyedWrapperIsDropped) {
    AdmobWorld w;
    w.admob->RequestInit(0);
    w.t->Destroy(&w.admob->gameObject());
    // Lets the destruction take effect before the network answers.
    w.t.Frame();
    w.net->ReleaseAll();
    // Gives the queued body its chance to run, so the missing log line means that it was dropped
    // and not just still waiting.
    w.t.Frame();
    EXPECT_FALSE(w.t.Logged("HandleInterstitialLoaded event received"));
}
