#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"
#include "game/rewards/Rewardd.h"

namespace game {

// One cell of the daily calendar.
class RewardPref : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(RewardPref);
    engine::Ref<engine::Image> background;
    engine::Vec4 defaultColor{1, 1, 1, 1};
    engine::Vec4 currentStreakColor{1, 0.8f, 0.2f, 1};
    engine::Ref<engine::Text> dayText;
    engine::Ref<engine::Text> rewardValue;
    engine::Ref<engine::Image> rewardIcon;
    std::string rewardGold;  // sprite names
    std::string rewardCash;

    // `day` is zero-based; only the cell of the next day to be paid is marked.
    void SetRewardData(int day, int currentStreak, const Rewardd& reward);
};

}  // namespace game
