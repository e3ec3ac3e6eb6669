#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "game/content/ContentPath.h"
#include "game/rewards/Rewardd.h"

namespace game {

struct RewardsContent {
    std::vector<Rewardd> days;  // day 1 first
    std::string error;          // empty when the file was read; else "<path>: <problem>"
    bool ok() const { return error.empty(); }
};

// Reads a calendar file: {"days": [{"type": "GOLD"|"CASH", "value": int, "name": text,
// "rewardno": int (optional, defaults to the day number)}, ...]} with at least one day.
RewardsContent LoadRewardsContent(const std::filesystem::path& file);
// ContentDir() / "rewards.json".
RewardsContent LoadRewardsContent();

}  // namespace game
