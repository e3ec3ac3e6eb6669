#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "game/content/ContentPath.h"
#include "game/rewards/Rewardd.h"

namespace game {

// Reads a calendar file: {"days": [{"type": "GOLD"|"CASH", "value": int, "name": text,
// "rewardno": int (optional, defaults to the day number)}, ...]} with at least one day, day 1
// first. A fault is one line naming the file, the entry and the problem.
engine::Result<std::vector<Rewardd>> LoadRewardsContent(const std::filesystem::path& file);
// ContentDir() / "rewards.json".
engine::Result<std::vector<Rewardd>> LoadRewardsContent();
// The same from a text already read; `fileName` only names it in errors.
engine::Result<std::vector<Rewardd>> ParseRewardsContent(const std::string& text,
                                                         const std::string& fileName);

}  // namespace game
