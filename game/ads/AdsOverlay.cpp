/*
 * Shows the ad network's banners and full-screen ad over the game and tells the layout which
 * rectangle to keep clear for a banner. AddAdsOverlay installs two callbacks, a frame hook and an
 * overlay layer; each looks the network up afresh and stores the reserved rectangle in the World's
 * layout. The layer then has DescribeAds turn the network's state into shapes, text and click
 * areas, with the geometry taken from BannerRect, AdCard and AdClose. FullScreenAdUp draws
 * nothing: it answers from the network's overlay and its queue of pending callbacks.
 */
#include "game/ads/AdsOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "adnet/WorldLink.h"
#include "engine/core/World.h"

namespace game::ads {

namespace {

using Colour = engine::ScreenOverlay::Colour;

constexpr float kDp = 2.25f;  // reference units per density-independent pixel of an ad size

const char* FormatTitle(adnet::AdFormat f) {
    switch (f) {
        case adnet::AdFormat::Interstitial:
            return "Interstitial ad";
        case adnet::AdFormat::Rewarded:
            return "Rewarded video";
        case adnet::AdFormat::AppOpen:
            return "App open ad";
        default:
            return "Ad";
    }
}

}  // namespace

engine::ui::Rect BannerRect(const adnet::BannerState& b, const engine::ui::UiLayout& layout) {
    // Sizes below 1 are raised to 1, so the rectangle never collapses. A 320x50 banner becomes 720
    // x 112.5 reference units.
    const float w = float(std::max(b.size.width, 1)) * kDp, h = float(std::max(b.size.height, 1)) * kDp;
    // The y part counts down from the top, 0 for top and 1 for bottom. Top centre is also what a
    // position missing from the switch gets.
    engine::Vec2 anchor{0.5f, 0};  // in the safe area, the banner's pivot alike
    switch (b.position) {
        case adnet::AdPosition::Top:
            anchor = {0.5f, 0};
            break;
        case adnet::AdPosition::Bottom:
            anchor = {0.5f, 1};
            break;
        case adnet::AdPosition::TopLeft:
            anchor = {0, 0};
            break;
        case adnet::AdPosition::TopRight:
            anchor = {1, 0};
            break;
        case adnet::AdPosition::BottomLeft:
            anchor = {0, 1};
            break;
        case adnet::AdPosition::BottomRight:
            anchor = {1, 1};
            break;
        case adnet::AdPosition::Center:
            anchor = {0.5f, 0.5f};
            break;
    }
    return engine::ui::PlaceIn(layout.root(), engine::ui::Anchoring::At(anchor, {0, 0}, {w, h}));
}

std::optional<engine::ui::Rect> ReservedBannerRect(const std::vector<adnet::BannerState>& banners,
                                                   const engine::ui::UiLayout& layout) {
    // List order decides: when several banners are shown, DescribeAds draws them all but the first
    // alone is reserved.
    for (const adnet::BannerState& b : banners)
        if (b.loaded && b.visible) return BannerRect(b, layout);
    return std::nullopt;
}

engine::ui::Placement AdCard(const engine::ui::UiLayout& layout) {
    constexpr float kWidth = 1400, kHeight = 840, kMargin = 60;  // reference units
    const engine::Vec2 canvas = layout.canvas();
    // The card shrinks so that 60 units stay free on each side. A 1920 x 1080 canvas leaves 1800 x
    // 960, so the full 1400 x 840 fits; a canvas 1280 wide cuts the width to 1160.
    const engine::Vec2 size{std::min(kWidth, canvas.x - 2 * kMargin),
                            std::min(kHeight, canvas.y - 2 * kMargin)};
    const engine::ui::Placement root = layout.root();
    // The root's scale travels with the rectangle so that AdClose can place its button inside the
    // card in reference units.
    return {engine::ui::PlaceIn(root, engine::ui::Anchoring::At({0.5f, 0.5f}, {0, 0}, size)), root.scale};
}

engine::ui::Rect AdClose(const engine::ui::UiLayout& layout) {
    // 80 units square, set 20 in from the card's right edge and 20 down from its top.
    return engine::ui::PlaceIn(AdCard(layout), engine::ui::Anchoring::At({1, 0}, {-20, 20}, {80, 80}));
}

void DescribeAds(const std::vector<adnet::BannerState>& banners, const std::optional<adnet::Overlay>& overlay,
                 const std::function<void()>& close, engine::ScreenOverlay& out,
                 const engine::ui::UiLayout& layout) {
    // Rectangles from BannerRect and AdCard are already in window units; bare numbers below are
    // reference units and need this factor.
    const float s = layout.scale();
    for (const adnet::BannerState& b : banners) {
        if (!b.loaded || !b.visible) continue;
        const auto r = BannerRect(b, layout);
        out.Box(r, Colour{250, 250, 245, 255});
        out.Frame(r, Colour{60, 120, 200, 255}, 2);
        out.Box({r.x, r.y, 60 * s, 34 * s}, Colour{240, 190, 30, 255});
        out.Text("Ad", {r.x + 30 * s, r.y + 17 * s}, 24 * s, Colour{40, 40, 40, 255});
        // The label is held to 40% of the banner's height. At 50 high (112.5 units) that would be
        // 45, so the 40 applies; at 32 high (72 units) the text drops to 28.8.
        out.Text("Test Ad  " + std::to_string(b.size.width) + "x" + std::to_string(b.size.height),
                 {r.x + r.w / 2, r.y + r.h / 2}, std::min(40 * s, r.h * 0.4f), Colour{30, 60, 120, 255});
    }
    // Without a full-screen ad, modal, the click area and the back handler stay untouched, so
    // banners alone block no input.
    if (!overlay) return;
    const engine::ui::Rect card = AdCard(layout).rect;
    // down from the card's top, in reference units
    auto at = [&](float y) { return engine::Vec2(card.x + card.w / 2, card.y + y * s); };
    out.modal = true;
    out.Shade(Colour{0, 0, 0, 235});
    out.Box(card, Colour{32, 90, 170, 255}, 24 * s);
    out.Text(FormatTitle(overlay->format), at(140), 64 * s, Colour{255, 255, 255, 255});
    out.Text("AdNet Test Ad", at(300), 96 * s, Colour{255, 230, 120, 255});
    out.Text(overlay->unitId, at(760), 28 * s, Colour{200, 215, 240, 255});
    if (overlay->format == adnet::AdFormat::Rewarded) {
        // Can fall to zero or below before rewardEarned is set; either condition switches the text
        // to the earned line. Rounding up shows 4.2 seconds left as 5, so the countdown never
        // reads 0.
        const double left = overlay->watchSeconds - overlay->secondsShown;
        const std::string line = overlay->rewardEarned || left <= 0
                                     ? std::string("Reward earned")
                                     : "Reward in " + std::to_string(int(std::ceil(left))) + " s";
        out.Text(line, at(500), 56 * s, Colour{255, 255, 255, 255});
        // Share of the watch time already shown, held to 0..1: 7.5 of 30 seconds fills a quarter
        // of the bar. A watch time of zero counts as full, which also avoids dividing by it.
        const float t = overlay->watchSeconds > 0
                            ? float(std::clamp(overlay->secondsShown / overlay->watchSeconds, 0.0, 1.0))
                            : 1.0f;
        // On a narrow card the bar gives way and keeps 40 units free on either side.
        const float width = std::min(1000 * s, card.w - 80 * s);
        const engine::ui::Rect bar{card.x + (card.w - width) / 2, card.y + 600 * s, width, 30 * s};
        out.Box(bar, Colour{10, 30, 60, 255}, 15 * s);
        out.Box({bar.x, bar.y, bar.w * t, bar.h}, Colour{90, 220, 120, 255}, 15 * s);
    }
    const engine::ui::Rect x = AdClose(layout);
    // On the 80 unit button the cross runs from 24 to 56, well within the circle.
    const float inset = 24 * s;
    const Colour white{255, 255, 255, 255};
    out.Circle({x.x + x.w / 2, x.y + x.h / 2}, x.w / 2, Colour{20, 20, 20, 220});
    out.Line({x.x + inset, x.y + inset}, {x.x + x.w - inset, x.y + x.h - inset}, white, 6 * s);
    out.Line({x.x + x.w - inset, x.y + inset}, {x.x + inset, x.y + x.h - inset}, white, 6 * s);
    // The whole square takes the click, corners outside the circle included. The back action runs
    // the same callback.
    out.OnClick(x, close);
    out.onBack = close;
}

void AddAdsOverlay(engine::World& world) {
    // the banner shown now is the one the layout keeps clear
    auto reserve = [](engine::World& w, const std::vector<adnet::BannerState>& banners) {
        engine::ui::UiLayout& layout = engine::ui::UiLayout::Of(w);
        // Storing an empty result matters as much as storing a rectangle: it releases the space
        // once no banner is shown.
        layout.banner = ReservedBannerRect(banners, layout);
        return &layout;
    };
    // The helper is a local, so both callbacks keep a copy of it. The World is held by reference
    // and has to outlive this hook.
    world.AddFrameHook([&world, reserve] {
        adnet::Network* net = adnet::Find(world);
        // A missing network is treated as an empty list, so an earlier reservation is cleared
        // instead of lingering.
        reserve(world, net ? net->Banners() : std::vector<adnet::BannerState>{});
    });
    engine::OverlayLayers::Of(world).Add([reserve](engine::World& w, engine::ScreenOverlay& out) {
        adnet::Network* net = adnet::Find(w);
        const std::vector<adnet::BannerState> banners =
            net ? net->Banners() : std::vector<adnet::BannerState>{};
        // Has to come before the early return, for the same clearing when there is no network.
        const engine::ui::UiLayout* layout = reserve(w, banners);
        if (!net) return;
        engine::World* at = &w;
        // The close callback keeps the World's address and finds the network again when it runs,
        // so it holds no network pointer from the time of drawing.
        DescribeAds(
            banners, net->overlay(),
            [at] {
                if (adnet::Network* n = adnet::Find(*at)) n->CloseOverlay();
            },
            out, *layout);
    });
}

bool FullScreenAdUp(engine::World& world) {
    adnet::Network* net = adnet::Find(world);
    if (!net) return false;
    if (net->overlay()) return true;
    // Covers the gap after the overlay has gone while its Closed callback still waits in the
    // queue. The format test keeps a banner's Closed callback from counting as a full-screen ad.
    for (const adnet::Network::PendingCallback& c : net->Pending())
        if (c.kind == adnet::CallbackKind::Closed &&
            (c.format == adnet::AdFormat::Interstitial || c.format == adnet::AdFormat::Rewarded ||
             c.format == adnet::AdFormat::AppOpen))
            return true;
    return false;
}

}  // namespace game::ads
