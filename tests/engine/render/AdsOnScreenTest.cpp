// The ad network's banners and full-screen ads drawn over the game in a real window (run under
// xvfb-run): a banner where its position says, the rewarded overlay counting down to its reward,
// and the close button taking the click.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "adnet/Ads.h"
#include "adnet/Network.h"
#include "adnet/WorldLink.h"
#include "app/Windowed.h"
#include "engine/render/Png.h"
#include "engine/render/Window.h"
#include "engine/testing/TestWorld.h"
#include "game/ads/AdsOverlay.h"

namespace {

using engine::render::PngImage;

PngImage Shot(app::Windowed& w, engine::World& world, const std::string& name) {
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name;
    const engine::Status shot = w.Screenshot(world, path);
    EXPECT_TRUE(shot) << shot.error();
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto img = engine::render::DecodePng(bytes);
    EXPECT_TRUE(img) << img.error();
    return img ? std::move(*img) : PngImage{};
}

// The colour at a point of the 1920x1080 reference canvas, in a 1280x720 picture.
std::array<int, 3> At(const PngImage& img, float x, float y) {
    const int px = int(x * img.width / 1920), py = int(y * img.height / 1080);
    const uint8_t* p = &img.pixels[(size_t(py) * img.width + px) * img.channels];
    return {p[0], p[1], p[2]};
}

TEST(AdsOnScreen, BannerAndRewardedOverlayWithCountdownAndClose) {
    engine::testing::TestWorld t(1.0 / 60);
    app::Options o;
    o.virtualTime = true;
    auto opened = app::Windowed::Open(o);
    if (!opened) GTEST_SKIP() << "no window: " << opened.error();
    auto& w = *opened;
    w->Attach(t.world(), o);
    adnet::Network& net = adnet::Install(t.world(), adnet::DeliveryPolicy::Manual());
    game::ads::AddAdsOverlay(t.world());

    auto banner = std::make_shared<adnet::BannerView>(net, "banner-unit", adnet::AdSize::Banner,
                                                      adnet::AdPosition::Bottom);
    banner->LoadAd({});
    net.ReleaseAll();
    t.Frame();
    PngImage img = Shot(*w, t.world(), "ads-banner.png");
    // 320x50 at the bottom centre: light, where the empty scene is dark
    const auto inBanner = At(img, 960, 1080 - 30), above = At(img, 960, 1080 - 200);
    EXPECT_GT(inBanner[0], 200);
    EXPECT_LT(above[0], 60);

    auto rewarded = std::make_shared<adnet::RewardedAd>(net, "rewarded-unit");
    rewarded->LoadAd({});
    net.ReleaseAll();
    ASSERT_TRUE(rewarded->IsLoaded());
    rewarded->Show();
    net.ReleaseAll();
    t.Frame();
    ASSERT_TRUE(net.overlay());
    img = Shot(*w, t.world(), "ads-rewarded.png");
    const auto card = At(img, 400, 200);  // the card's blue
    EXPECT_GT(card[2], card[0] + 60);
    const auto bar = At(img, 1400, 735);  // the countdown bar has not filled yet
    EXPECT_LT(bar[1], 100);

    // the close button: a press and release on it, as SDL reports them
    const engine::Vec2 close{1600.0f * 1280 / 1920, 180.0f * 720 / 1080};
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(close.x);
        e.button.y = int(close.y);
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    w->BeforeFrame(t.world());
    net.ReleaseAll();
    t.Frame();
    EXPECT_FALSE(net.overlay());
}

}  // namespace
