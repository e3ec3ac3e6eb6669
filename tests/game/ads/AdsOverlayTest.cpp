// What the player sees of the ad network, described for the renderer from a made-up network state:
// banners where their positions put them, the full-screen card, and the clicks it takes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/ads/AdsOverlay.h"

using adnet::AdFormat;
using adnet::AdPosition;
using adnet::AdSize;
using Kind = engine::ScreenOverlay::Shape::Kind;

namespace {

// Loaded and visible default to true, so a case spells out only the flag it wants to turn off.
adnet::BannerState Banner(AdSize size, AdPosition position, bool loaded = true, bool visible = true) {
    adnet::BannerState b;
    b.unitId = "banner-unit";
    b.size = size;
    b.position = position;
    b.loaded = loaded;
    b.visible = visible;
    return b;
}

// Keeps the text shapes in the order they were added and skips boxes and shades, so a comparison
// with a list pins both the wording and the order.
std::vector<std::string> Texts(const engine::ScreenOverlay& o) {
    std::vector<std::string> out;
    for (const auto& s : o.shapes)
        if (s.kind == Kind::Text) out.push_back(s.text);
    return out;
}

TEST(AdsOverlay, ABannerSitsWhereItsPositionSaysAt2Point25UnitsADp) {
    struct Case {
        AdSize size;
        AdPosition position;
        engine::RectTransform::Rect want;
    };
    // The expected figures fit a space of 1920 by 1080 units. A 320x50 banner becomes 720 by 112.5
    // at 2.25 units a dp, so centring gives x = (1920 - 720) / 2 = 600 and the bottom edge gives y
    // = 1080 - 112.5 = 967.5. The 0x0 size still has to yield 2.25 by 2.25, one dp each way,
    // rather than an empty rectangle.
    const Case cases[] = {
        {AdSize::Banner, AdPosition::Top, {600, 0, 720, 112.5f}},
        {AdSize::Banner, AdPosition::Bottom, {600, 967.5f, 720, 112.5f}},
        {AdSize::Banner, AdPosition::TopLeft, {0, 0, 720, 112.5f}},
        {AdSize::Banner, AdPosition::TopRight, {1200, 0, 720, 112.5f}},
        {AdSize::Banner, AdPosition::BottomLeft, {0, 967.5f, 720, 112.5f}},
        {AdSize::Banner, AdPosition::BottomRight, {1200, 967.5f, 720, 112.5f}},
        {AdSize::Banner, AdPosition::Center, {600, 483.75f, 720, 112.5f}},
        {AdSize::MediumRectangle, AdPosition::Center, {622.5f, 258.75f, 675, 562.5f}},
        {AdSize{0, 0}, AdPosition::TopLeft, {0, 0, 2.25f, 2.25f}},
    };
    for (const Case& c : cases) {
        const std::string what =
            std::string(adnet::ToString(c.position)) + " " + std::to_string(c.size.width);
        const auto r = game::ads::BannerRect(Banner(c.size, c.position));
        EXPECT_FLOAT_EQ(r.x, c.want.x) << what;
        EXPECT_FLOAT_EQ(r.y, c.want.y) << what;
        EXPECT_FLOAT_EQ(r.w, c.want.w) << what;
        EXPECT_FLOAT_EQ(r.h, c.want.h) << what;

        // The same banner goes through the drawing path too, so the box that is drawn can't drift
        // from what BannerRect reports.
        engine::ScreenOverlay o;
        game::ads::DescribeAds({Banner(c.size, c.position)}, std::nullopt, {}, o);
        ASSERT_FALSE(o.shapes.empty()) << what;
        EXPECT_EQ(o.shapes[0].kind, Kind::Box) << what;
        EXPECT_FLOAT_EQ(o.shapes[0].from.x, r.x) << what;
        EXPECT_FLOAT_EQ(o.shapes[0].to.y, r.y + r.h) << what;
    }
}

TEST(AdsOverlay, OnlyLoadedShownBannersAreDrawnAndTheyTakeNoClick) {
    engine::ScreenOverlay o;
    game::ads::DescribeAds(
        {Banner(AdSize::Banner, AdPosition::Top, false, true),
         Banner(AdSize::Banner, AdPosition::Top, true, false), Banner(AdSize::Banner, AdPosition::Bottom)},
        std::nullopt, {}, o);
    // Three banners give a single pair of texts: the first is not loaded, the second is hidden,
    // and only the bottom one passes both conditions.
    EXPECT_EQ(Texts(o), (std::vector<std::string>{"Ad", "Test Ad  320x50"}));
    EXPECT_FALSE(o.modal);
    EXPECT_FALSE(o.Click({960, 1020}));  // on the banner: the game below gets it
}

TEST(AdsOverlay, TheFullScreenAdNamesItsFormatCountsDownAndTakesEveryClick) {
    struct Case {
        AdFormat format;
        double shown, watch;
        bool earned;
        std::vector<std::string> texts;
    };
    // The countdown shows whole seconds: 10 to watch less 2.5 shown leaves 7.5, which reads as 8.
    // The last row has 7 seconds left but the earned flag set, and the flag wins over the clock.
    const Case cases[] = {
        {AdFormat::Interstitial, 1, 0, false, {"Interstitial ad", "AdNet Test Ad", "unit"}},
        {AdFormat::AppOpen, 1, 0, false, {"App open ad", "AdNet Test Ad", "unit"}},
        {AdFormat::Rewarded, 2.5, 10, false, {"Rewarded video", "AdNet Test Ad", "unit", "Reward in 8 s"}},
        {AdFormat::Rewarded, 10, 10, false, {"Rewarded video", "AdNet Test Ad", "unit", "Reward earned"}},
        {AdFormat::Rewarded, 3, 10, true, {"Rewarded video", "AdNet Test Ad", "unit", "Reward earned"}},
    };
    for (const Case& c : cases) {
        adnet::Overlay ad;
        ad.format = c.format;
        ad.unitId = "unit";
        ad.secondsShown = c.shown;
        ad.watchSeconds = c.watch;
        ad.rewardEarned = c.earned;
        // Counts runs of the close callback, which tells a click that is merely swallowed from one
        // that closes the ad. It starts afresh for each case.
        int closed = 0;
        engine::ScreenOverlay o;
        game::ads::DescribeAds(
            {}, ad, [&] { ++closed; }, o);
        EXPECT_EQ(Texts(o), c.texts) << c.texts[0];
        ASSERT_FALSE(o.shapes.empty());
        EXPECT_EQ(o.shapes[0].kind, Kind::Shade);  // the whole window darkened first
        EXPECT_TRUE(o.modal);
        EXPECT_TRUE(o.Click({400, 200}));  // on the card: taken, nothing happens
        EXPECT_EQ(closed, 0);
        EXPECT_TRUE(o.Click(game::ads::AdClose().center()));
        EXPECT_EQ(closed, 1);
    }
}

}  // namespace
