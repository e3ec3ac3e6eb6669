#pragma once
#include <cstdint>
#include <string>

namespace game {

enum class RewardType { GOLD = 0, CASH = 1 };

// One day of the daily calendar, as the designers set it.
struct Rewardd {
    RewardType type = RewardType::GOLD;
    std::int32_t value = 0;
    std::string name;
    std::int32_t rewardno = 0;  // kept with the record; nothing reads it
};

}  // namespace game
