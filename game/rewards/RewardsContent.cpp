/*
 * Turns the rewards JSON into the list of days, checking it on the way. Loading reads the file's
 * text and hands it to the parser, which checks the overall shape first and then each day in
 * order. The first fault ends the work and is returned as the error, so a caller gets either the
 * complete list or none of it.
 */
#include "game/rewards/RewardsContent.h"

#include <cstdint>
#include <limits>

#include "game/content/ContentFile.h"

namespace game {

namespace {

using content::Entry;
using content::json;
using engine::Result;

// The limits of the 32-bit fields in Rewardd, so that a number too large for them is refused
// instead of being stored changed.
constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
// The calendar builds a cell for each day: a year of them is far more than it ships with.
constexpr size_t kMostDays = 365;

Result<Rewardd> ReadDay(const json& day, int dayNumber, const Entry& entry) {
    if (!day.is_object()) return entry.Fail("a day must be an object");
    Rewardd out;
    const json* type = nullptr;
    ENGINE_ASSIGN_OR_RETURN(type, entry.Field(day, "type"));
    // The match is exact, capitals included: "Gold" is refused.
    if (*type != "GOLD" && *type != "CASH") return entry.Fail("\"type\" must be \"GOLD\" or \"CASH\"");
    out.type = *type == "GOLD" ? RewardType::GOLD : RewardType::CASH;
    ENGINE_ASSIGN_OR_RETURN(out.value, entry.Whole(day, "value", kLowest, kHighest));
    ENGINE_ASSIGN_OR_RETURN(out.name, entry.Text(day, "name", /*mayBeEmpty=*/true));
    // Set before the optional field is looked at, so a day without "rewardno" keeps its place in
    // the list.
    out.rewardno = dayNumber;
    if (entry.Optional(day, "rewardno"))
        ENGINE_ASSIGN_OR_RETURN(out.rewardno, entry.Whole(day, "rewardno", kLowest, kHighest));
    return out;
}

}  // namespace

Result<std::vector<Rewardd>> ParseRewardsContent(const std::string& text, const std::string& fileName) {
    json doc;
    ENGINE_ASSIGN_OR_RETURN(doc, content::Parse(text, fileName));
    const Entry top(fileName, "top level");
    if (!doc.is_object()) return top.Fail("expected an object with a \"days\" list");
    const auto list = doc.find("days");
    if (list == doc.end() || !list->is_array()) return top.Fail("expected a \"days\" list");
    // A successful parse therefore has at least one day.
    if (list->empty()) return top.Fail("\"days\" lists no day");
    if (list->size() > kMostDays)
        return top.Fail("\"days\" lists " + std::to_string(list->size()) + " days, at most " +
                        std::to_string(kMostDays));

    std::vector<Rewardd> days;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& item = (*list)[i];
        Rewardd day;
        // The day number is one-based while the index is not: item 0 is read as day 1.
        ENGINE_ASSIGN_OR_RETURN(day,
                                ReadDay(item, int(i) + 1, Entry(fileName, content::Where("days", i, item))));
        days.push_back(std::move(day));
    }
    return days;
}

Result<std::vector<Rewardd>> LoadRewardsContent(const std::filesystem::path& file) {
    std::string text;
    ENGINE_ASSIGN_OR_RETURN(text, content::Read(file.string()));
    return ParseRewardsContent(text, file.string());
}

Result<std::vector<Rewardd>> LoadRewardsContent() {
    return LoadRewardsContent(ContentDir() / "rewards.json");
}

}  // namespace game
