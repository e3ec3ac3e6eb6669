#include "game/rewards/RewardsContent.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace game {

namespace {

using nlohmann::json;

// Reads one day; returns the problem, or empty when the day is well formed.
std::string ReadDay(const json& entry, int day, Rewardd& out) {
    const std::string where = "day " + std::to_string(day) + ": ";
    if (!entry.is_object()) return where + "expected an object";

    const auto type = entry.find("type");
    if (type == entry.end() || !type->is_string() || (*type != "GOLD" && *type != "CASH"))
        return where + "\"type\" must be \"GOLD\" or \"CASH\"";
    out.type = *type == "GOLD" ? RewardType::GOLD : RewardType::CASH;

    auto readInt = [&](const char* key, std::int32_t& field) -> std::string {
        const auto it = entry.find(key);
        if (it == entry.end()) return where + "\"" + key + "\" is missing";
        if (!it->is_number_integer()) return where + "\"" + key + "\" must be a whole number";
        const bool fits = it->is_number_unsigned()
                              ? it->get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                              : it->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                    it->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) return where + "\"" + key + "\" does not fit in 32 bits";
        field = static_cast<std::int32_t>(it->get<std::int64_t>());
        return {};
    };

    if (auto problem = readInt("value", out.value); !problem.empty()) return problem;

    const auto name = entry.find("name");
    if (name == entry.end() || !name->is_string()) return where + "\"name\" must be a text";
    out.name = name->get<std::string>();

    out.rewardno = day;
    if (entry.contains("rewardno"))
        if (auto problem = readInt("rewardno", out.rewardno); !problem.empty()) return problem;
    return {};
}

}  // namespace

RewardsContent LoadRewardsContent(const std::filesystem::path& file) {
    RewardsContent result;
    auto fail = [&](const std::string& problem) {
        result.days.clear();
        result.error = file.string() + ": " + problem;
        return result;
    };

    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be opened");
    json doc;
    try {
        doc = json::parse(in);
    } catch (const json::exception& e) {  // out_of_range too, for a number like 1e400
        return fail(std::string("not valid JSON (") + e.what() + ")");
    }

    if (!doc.is_object()) return fail("expected an object with a \"days\" list");
    const auto days = doc.find("days");
    if (days == doc.end() || !days->is_array()) return fail("expected a \"days\" list");
    if (days->empty()) return fail("\"days\" is empty");
    int day = 0;
    for (const auto& entry : *days) {
        Rewardd reward;
        if (auto problem = ReadDay(entry, ++day, reward); !problem.empty()) return fail(problem);
        result.days.push_back(std::move(reward));
    }
    return result;
}

RewardsContent LoadRewardsContent() {
    return LoadRewardsContent(ContentDir() / "rewards.json");
}

}  // namespace game
