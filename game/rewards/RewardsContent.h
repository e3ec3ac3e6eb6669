#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "game/rewards/Rewardd.h"

namespace game {

// The content folder: $ROADHAUL_CONTENT_DIR when set and not empty, else the source tree's
// content/ as it was when the build was configured. One rule for play, tests and scenarios.
std::filesystem::path ContentDir();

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
