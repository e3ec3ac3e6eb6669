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

engine::RectTransform::Rect BannerRect(const adnet::BannerState& b) {
    const float w = float(std::max(b.size.width, 1)) * kDp, h = float(std::max(b.size.height, 1)) * kDp;
    const float W = engine::RectTransform::kCanvasWidth, H = engine::RectTransform::kCanvasHeight;
    float ax = 0.5f, ay = 0;  // anchor in the canvas, the banner's pivot alike
    switch (b.position) {
        case adnet::AdPosition::Top:
            ax = 0.5f, ay = 0;
            break;
        case adnet::AdPosition::Bottom:
            ax = 0.5f, ay = 1;
            break;
        case adnet::AdPosition::TopLeft:
            ax = 0, ay = 0;
            break;
        case adnet::AdPosition::TopRight:
            ax = 1, ay = 0;
            break;
        case adnet::AdPosition::BottomLeft:
            ax = 0, ay = 1;
            break;
        case adnet::AdPosition::BottomRight:
            ax = 1, ay = 1;
            break;
        case adnet::AdPosition::Center:
            ax = 0.5f, ay = 0.5f;
            break;
    }
    return {(W - w) * ax, (H - h) * ay, w, h};
}

void DescribeAds(const std::vector<adnet::BannerState>& banners, const std::optional<adnet::Overlay>& overlay,
                 const std::function<void()>& close, engine::ScreenOverlay& out) {
    for (const adnet::BannerState& b : banners) {
        if (!b.loaded || !b.visible) continue;
        const auto r = BannerRect(b);
        out.Box(r, Colour{250, 250, 245, 255});
        out.Frame(r, Colour{60, 120, 200, 255}, 2);
        out.Box({r.x, r.y, 60, 34}, Colour{240, 190, 30, 255});
        out.Text("Ad", {r.x + 30, r.y + 17}, 24, Colour{40, 40, 40, 255});
        out.Text("Test Ad  " + std::to_string(b.size.width) + "x" + std::to_string(b.size.height),
                 {r.x + r.w / 2, r.y + r.h / 2}, std::min(40.0f, r.h * 0.4f), Colour{30, 60, 120, 255});
    }
    if (!overlay) return;
    const float W = engine::RectTransform::kCanvasWidth;
    out.modal = true;
    out.Shade(Colour{0, 0, 0, 235});
    out.Box(kAdCard, Colour{32, 90, 170, 255}, 24);
    out.Text(FormatTitle(overlay->format), {W / 2, 260}, 64, Colour{255, 255, 255, 255});
    out.Text("AdNet Test Ad", {W / 2, 420}, 96, Colour{255, 230, 120, 255});
    out.Text(overlay->unitId, {W / 2, 880}, 28, Colour{200, 215, 240, 255});
    if (overlay->format == adnet::AdFormat::Rewarded) {
        const double left = overlay->watchSeconds - overlay->secondsShown;
        const std::string line = overlay->rewardEarned || left <= 0
                                     ? std::string("Reward earned")
                                     : "Reward in " + std::to_string(int(std::ceil(left))) + " s";
        out.Text(line, {W / 2, 620}, 56, Colour{255, 255, 255, 255});
        const float t = overlay->watchSeconds > 0
                            ? float(std::clamp(overlay->secondsShown / overlay->watchSeconds, 0.0, 1.0))
                            : 1.0f;
        out.Box({460, 720, 1000, 30}, Colour{10, 30, 60, 255}, 15);
        out.Box({460, 720, 1000 * t, 30}, Colour{90, 220, 120, 255}, 15);
    }
    const auto& x = kAdClose;
    const Colour white{255, 255, 255, 255};
    out.Circle({x.x + x.w / 2, x.y + x.h / 2}, x.w / 2, Colour{20, 20, 20, 220});
    out.Line({x.x + 24, x.y + 24}, {x.x + x.w - 24, x.y + x.h - 24}, white, 6);
    out.Line({x.x + x.w - 24, x.y + 24}, {x.x + 24, x.y + x.h - 24}, white, 6);
    out.OnClick(kAdClose, close);
    out.onBack = close;
}

void AddAdsOverlay(engine::World& world) {
    engine::OverlayLayers::Of(world).Add([](engine::World& w, engine::ScreenOverlay& out) {
        adnet::Network* net = adnet::Find(w);
        if (!net) return;
        engine::World* at = &w;
        DescribeAds(
            net->Banners(), net->overlay(),
            [at] {
                if (adnet::Network* n = adnet::Find(*at)) n->CloseOverlay();
            },
            out);
    });
}

bool FullScreenAdUp(engine::World& world) {
    adnet::Network* net = adnet::Find(world);
    if (!net) return false;
    if (net->overlay()) return true;
    for (const adnet::Network::PendingCallback& c : net->Pending())
        if (c.kind == adnet::CallbackKind::Closed &&
            (c.format == adnet::AdFormat::Interstitial || c.format == adnet::AdFormat::Rewarded ||
             c.format == adnet::AdFormat::AppOpen))
            return true;
    return false;
}

}  // namespace game::ads
