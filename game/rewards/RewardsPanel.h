#pragma once
#include <vector>

#include "game/rewards/Rewardd.h"

namespace engine {
class World;
class GameObject;
class Button;
}  // namespace engine

namespace game {

class DailyRewardds;
class ManagerForRewards;
class ClaimRewardPanel;

// What the builder made, for the menu to wire.
struct DailyRewardsPanel {
    engine::GameObject* root = nullptr;   // "DailyRewardds": keep it active while the menu is shown
    engine::GameObject* panel = nullptr;  // the calendar screen ("DailyRewardPanel"), left inactive
    DailyRewardds* calendar = nullptr;    // on root
    ManagerForRewards* wallet = nullptr;  // on root, so `instance` is set before any claim
    ClaimRewardPanel* popup = nullptr;    // on root's child "ClaimRewardPanel", drawn above the panel
    engine::Button* claimButton = nullptr;
    engine::Button* closeButton = nullptr;  // hides `panel`
};

// Builds the daily reward calendar under `parent` (a canvas object; null: a canvas of its own)
// with the days of content/rewards.json. A missing or malformed file logs one line naming it and
// the problem, and the calendar is built with no days (nothing to claim).
DailyRewardsPanel BuildDailyRewardsPanel(engine::World& world, engine::GameObject* parent);
DailyRewardsPanel BuildDailyRewardsPanel(engine::World& world, engine::GameObject* parent,
                                         const std::vector<Rewardd>& days);

// The same for a menu that already has an inactive panel its own button opens: the calendar takes
// the panel's place under the panel's parent (appended as the last child) and the panel moves
// below it, so references to the panel stay valid. Null: as BuildDailyRewardsPanel(world, null).
DailyRewardsPanel FillDailyRewardsPanel(engine::World& world, engine::GameObject* menuPanel);
DailyRewardsPanel FillDailyRewardsPanel(engine::World& world, engine::GameObject* menuPanel,
                                        const std::vector<Rewardd>& days);

// The calendar cell template: one cell under `grid`, placed by its index among the grid's children.
engine::GameObject* BuildRewardCell(engine::World& world, engine::GameObject* grid);

}  // namespace game
