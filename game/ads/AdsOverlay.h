#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "adnet/Network.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/Widgets.h"

namespace engine {
class World;
}

namespace game::ads {

// Where a banner of this size and position sits on the reference canvas.
engine::RectTransform::Rect BannerRect(const adnet::BannerState& banner);

// The full-screen ad's card and its close button, on the reference canvas.
inline constexpr engine::RectTransform::Rect kAdCard{260, 120, 1400, 840};
inline constexpr engine::RectTransform::Rect kAdClose{1560, 140, 80, 80};

// The banners and the full-screen ad as the player sees them: the shown banners at their
// positions, and over everything the full-screen card (a rewarded one counting down to its
// reward) that takes every click, its close button running `close`.
void DescribeAds(const std::vector<adnet::BannerState>& banners, const std::optional<adnet::Overlay>& overlay,
                 const std::function<void()>& close, engine::ScreenOverlay& out);

// Puts the World's ad network on screen, over the interface of every scene.
void AddAdsOverlay(engine::World& world);

// A full-screen ad is over the game: on screen, or closed but its closing not yet heard (the
// wrapper puts the time scale back then).
bool FullScreenAdUp(engine::World& world);

}  // namespace game::ads
