#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "adnet/Network.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/Widgets.h"

namespace engine {
class World;
}

namespace game::ads {

// Where a banner of this size and position sits in the window (window units): in its corner or at
// its edge of the safe area, 2.25 reference units a density-independent pixel.
engine::ui::Rect BannerRect(const adnet::BannerState& banner, const engine::ui::UiLayout& layout = {});
// The rectangle the first shown banner takes, which the interface keeps clear.
std::optional<engine::ui::Rect> ReservedBannerRect(const std::vector<adnet::BannerState>& banners,
                                                   const engine::ui::UiLayout& layout);

// The full-screen ad's card, centred and as large as the reference design where the window has
// room, and its close button at the card's top right.
engine::ui::Placement AdCard(const engine::ui::UiLayout& layout = {});
engine::ui::Rect AdClose(const engine::ui::UiLayout& layout = {});

// The banners and the full-screen ad as the player sees them: the shown banners at their
// positions, and over everything the full-screen card (a rewarded one counting down to its
// reward) that takes every click, its close button running `close`.
void DescribeAds(const std::vector<adnet::BannerState>& banners, const std::optional<adnet::Overlay>& overlay,
                 const std::function<void()>& close, engine::ScreenOverlay& out,
                 const engine::ui::UiLayout& layout = {});

// Puts the World's ad network on screen, over the interface of every scene, and tells the
// World's layout where the banner is, every frame and whenever the window draws or takes a click.
void AddAdsOverlay(engine::World& world);

// A full-screen ad is over the game: on screen, or closed but its closing not yet heard (the
// wrapper puts the time scale back then).
bool FullScreenAdUp(engine::World& world);

}  // namespace game::ads
