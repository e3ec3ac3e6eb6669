/*
 * Plays the real game scenes over a network whose deliveries the test controls, and checks which
 * ads each screen asks for, shows and pays out. A test builds a Game, reaches a screen by waiting
 * for it or opening it by build index, presses its buttons, then reads the requests and shows the
 * network recorded. Loads and callbacks come through when the test calls Deliver, so the order of
 * Deliver, Frame and CloseOverlay is part of each scenario. The ad facade is looked up once after
 * boot and stays in use across scene changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/level/GameManager.h"
#include "game/menus/LevelsSelection.h"
#include "game/menus/MainMenue.h"
#include "game/menus/TrucksSelection.h"
#include "game/progress/ProgressKeys.h"
#include "game/scenes/Scenes.h"
#include "tests/game/ads/AdsKit.h"

using namespace adstest;
using adnet::AdFormat;
using adnet::AdPosition;

namespace {

// Spelled out as a literal, so a change to the interstitial unit the game asks for first fails the
// tests that compare with it.
constexpr const char* kFirstInterstitial = "adnetw-pub-0000000000009999/0000000301";

// The real scenes over a manual network, booted as a returning player (no consent dialog).
struct Game {
    explicit Game(adnet::DeliveryPolicy policy = adnet::DeliveryPolicy::Manual())
        : w(nullptr, std::move(policy), 1.0 / 60) {
        game::SetUpWorld(w.t.world(), true);
        // Must be set before scene 0 loads, or the boot would not be that of a returning player.
        prefs().SetInt(game::keys::GDPRShown, 1);
        w.t->LoadSceneNow(0);
        w.t.Frame();
        // Read only after the first frame has run. A missing facade leaves both pointers null, so
        // a test can assert on them instead of crashing in this constructor.
        facade = AdsPluginScript::Instance();
        admob = facade ? facade->admob.get() : nullptr;
    }
    // Gives up after 30 seconds of engine time and returns false, so a scene that never comes
    // fails the assertion instead of hanging.
    bool RunUntilScene(const std::string& name) {
        return w.t.RunUntil([&] { return w.t->activeScene().name == name; }, 30);
    }
    // Jumps straight to a scene without waiting for the splash, so a test that needs the splash's
    // interstitial has to request it itself.
    void Open(int buildIndex) {
        w.t->LoadSceneNow(buildIndex);
        w.t.Frame();
    }
    template <class T>
    T* Find() {
        return w.t->FindObjectOfType<T>();
    }
    engine::PlayerPrefs& prefs() { return *w.t->GetService<engine::PlayerPrefs>(); }
    int TotalCash() { return prefs().GetInt(game::keys::TotalCash); }

    AdsWorld w;
    AdsPluginScript* facade = nullptr;
    Admob* admob = nullptr;
};

}  // namespace

// Nothing is delivered in this test, so the counts are of requests alone and no load result can
// add to them.
TEST(AdPlacements, TheSplashPreloadsAnInterstitialAndARewardedAdAndTheMainMenuAsksForATopRightBanner) {
    Game g;
    ASSERT_TRUE(g.facade && g.admob);
    ASSERT_TRUE(g.RunUntilScene("Splash"));
    // One more frame lets the new scene's own start-up code make its requests before they are
    // counted.
    g.w.t.Frame();
    const auto interstitials = g.w.Requests(AdFormat::Interstitial);
    ASSERT_EQ(interstitials.size(), 1u);
    EXPECT_EQ(interstitials[0].unitId, kFirstInterstitial);
    EXPECT_EQ(g.w.Requests(AdFormat::Rewarded).size(), 2u);  // the set-up's load and the splash's own
    EXPECT_TRUE(g.w.Requests(AdFormat::Banner).empty());

    ASSERT_TRUE(g.RunUntilScene("Main Menu"));
    g.w.t.Frame();
    const auto banners = g.w.Requests(AdFormat::Banner);
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].position, AdPosition::TopRight);
    EXPECT_EQ(AdmobTestAccess::bannerType(*g.admob), Admob::topRight);
}

// Every kind is loaded before the button is pressed, so the app-open ad wins by the game's choice
// and not because the interstitial was missing.
TEST(AdPlacements, TheRunsFirstAdMomentOffersTheAppOpenAdAndTheNextOnesAnInterstitial) {
    Game g;
    ASSERT_TRUE(g.RunUntilScene("Main Menu"));
    g.w.Deliver();  // everything loads: an app-open ad, an interstitial, rewarded ads, the banner
    g.Find<game::MainMenue>()->PlayButton();
    g.w.t.Frame();
    std::vector<std::string> shows = g.w.Shows();
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_TRUE(shows[0].starts_with("show app-open ")) << shows[0];
    // The first ad has to leave the screen before another full-screen ad can be shown.
    g.w.net->CloseOverlay();
    g.w.Deliver();

    ASSERT_TRUE(g.RunUntilScene("Truck Selection"));
    g.Find<game::TrucksSelection>()->Back();
    g.w.t.Frame();
    shows = g.w.Shows();
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[1], std::string("show interstitial ") + kFirstInterstitial);
}

// The three network amounts show that the payout ignores them: a balance of 50 becomes 350 for 1,
// 10 and 2500.5 alike.
TEST(AdPlacements, AnEarnedRewardPaysExactlyThreeHundredInTheGarageWhileItIsEnabled) {
    for (double amount : {1.0, 10.0, 2500.5}) {
        adnet::DeliveryPolicy policy = adnet::DeliveryPolicy::Manual();
        policy.reward.amount = amount;
        Game g(policy);
        g.Open(3);  // "Truck Selection"
        auto* garage = g.Find<game::TrucksSelection>();
        ASSERT_TRUE(garage);
        // The enabled garage is the one listener; a second registration would pay 600 for one
        // video.
        EXPECT_EQ(g.facade->onRewardedAdComplete.Count(), 1u);
        g.prefs().SetInt(game::keys::TotalCash, 50);
        g.w.Deliver();  // a rewarded ad loads
        ASSERT_TRUE(g.facade->IsRewardedAwailable());

        garage->WatchVideoButton();
        // The reward is earned only once the watch time has passed; the extra 0.1 s steps clear of
        // the boundary.
        g.w.t.Advance(g.w.net->policy().watch + 0.1);
        g.w.Deliver();
        EXPECT_EQ(g.TotalCash(), 350) << amount;
        g.w.net->CloseOverlay();
        g.w.Deliver();
        EXPECT_EQ(g.TotalCash(), 350) << amount;  // once per reward

        // a reward earned while the garage is hidden pays nothing
        garage->gameObject().SetActive(false);
        // Hiding the garage removes its listener, so the direct Invoke below reaches nobody and
        // the balance stays at 350.
        EXPECT_EQ(g.facade->onRewardedAdComplete.Count(), 0u);
        g.facade->onRewardedAdComplete.Invoke();
        EXPECT_EQ(g.TotalCash(), 350);
        garage->gameObject().SetActive(true);
        g.facade->onRewardedAdComplete.Invoke();
        // Showing the garage again registers it once: 350 + 300 = 650.
        EXPECT_EQ(g.TotalCash(), 650);

        g.Open(2);  // leaving the scene takes the listener with it
        EXPECT_EQ(g.facade->onRewardedAdComplete.Count(), 0u);
    }
}

// The rewarded loads requested at boot are never delivered, so the facade has no video to show.
TEST(AdPlacements, WatchingAVideoWithNoneLoadedShowsThePopupPaysNothingAndLoadsAfresh) {
    Game g;
    g.Open(3);
    auto* garage = g.Find<game::TrucksSelection>();
    // Boot has already asked for rewarded ads, so the check is on the increase and not on a total.
    const size_t before = g.w.Requests(AdFormat::Rewarded).size();
    garage->WatchVideoButton();
    EXPECT_TRUE(g.facade->rewardedNoAvailablePopup->activeSelf());
    EXPECT_EQ(g.w.Requests(AdFormat::Rewarded).size(), before + 1);
    // The popup hides by itself within this time; nothing in the test closes it.
    g.w.t.Advance(2.6);
    EXPECT_FALSE(g.facade->rewardedNoAvailablePopup->activeSelf());
    EXPECT_EQ(g.TotalCash(), 0);
    EXPECT_TRUE(g.w.Shows().empty());
}

TEST(AdPlacements, TheMainMenusPrivacyButtonOpensTheFacadesDialogAndItsNativePanelAsksOnEachShowing) {
    Game g;
    g.Open(2);  // "Main Menu"
    g.Find<game::MainMenue>()->OpenPrivacy();
    EXPECT_TRUE(g.facade->privacyDialog->activeSelf());

    const size_t natives = g.w.Requests(AdFormat::Native).size();
    EXPECT_EQ(natives, 2u);  // created, then enabled
    engine::GameObject* panel = g.w.t->FindObject("NativeAdPanel");
    ASSERT_TRUE(panel);
    // Hiding asks for nothing and showing asks once, so the pair adds exactly one request.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(g.w.Requests(AdFormat::Native).size(), natives + 1);
}

TEST(AdPlacements, ALevelAsksOnStartOnPauseAndOverItsResultPanel) {
    Game g;
    g.prefs().SetInt(game::keys::Level, 1);
    g.Open(5);                        // "Game Play"
    g.facade->RequestInterstitial();  // as the splash does
    g.w.Deliver();
    game::GameManager* gm = game::GameManager::instance.get();
    ASSERT_TRUE(gm);
    gm->ObjectiveOKButton();  // the run's first ad moment: the app-open ad
    g.w.t.Frame();
    ASSERT_EQ(g.w.Shows().size(), 1u);
    EXPECT_TRUE(g.w.Shows()[0].starts_with("show app-open "));
    g.w.net->CloseOverlay();
    g.w.Deliver();
    // The level does not count as started at once after the OK button; it has by the end of this
    // wait.
    g.w.t.Advance(6.2);
    ASSERT_TRUE(gm->isGameStarted);

    gm->PauseButton();  // an interstitial, and the pause at the same time
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(gm->pausePanel->activeSelf());
    g.w.t.Frame();
    ASSERT_EQ(g.w.Shows().size(), 2u);
    EXPECT_EQ(g.w.Shows()[1], std::string("show interstitial ") + kFirstInterstitial);
    g.w.net->CloseOverlay();
    // Two deliveries are needed: the first runs the close, which requests the next ad, and the
    // second fills that request.
    g.w.Deliver();  // closed: the same unit loads again
    g.w.Deliver();
    gm->ResumeButton();

    gm->TimeOver();
    // Stops 0.1 s short of levelFailedTime, where there are still two shows. The next 0.2 s
    // crosses it, and the panel and the third ad arrive together.
    g.w.t.Advance(gm->levelFailedTime - 0.1);
    EXPECT_EQ(g.w.Shows().size(), 2u);
    g.w.t.Advance(0.2);
    EXPECT_TRUE(gm->levelFailedPanel->activeSelf());
    ASSERT_EQ(g.w.Shows().size(), 3u);
    EXPECT_TRUE(g.w.Shows()[2].starts_with("show interstitial "));
}
