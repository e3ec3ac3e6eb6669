/*
 * Fills one calendar cell from its reward and the current streak.
 */
#include "game/rewards/RewardPref.h"

namespace game {

void RewardPref::SetRewardData(int day, int currentStreak, const Rewardd& reward) {
    if (auto* t = dayText.get()) t->text = "Day " + std::to_string(day + 1);
    if (auto* i = rewardIcon.get()) i->sprite = reward.type == RewardType::GOLD ? rewardGold : rewardCash;
    if (auto* t = rewardValue.get()) t->text = std::to_string(reward.value);  // no digit grouping here
    // Both numbers are zero-based: with a streak of 2, the cell reading "Day 3" is marked.
    if (auto* b = background.get()) b->color = day == currentStreak ? currentStreakColor : defaultColor;
}

}  // namespace game
