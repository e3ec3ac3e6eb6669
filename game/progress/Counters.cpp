#include "game/progress/Counters.h"

#include <algorithm>
#include <limits>

#include "engine/prefs/PlayerPrefs.h"

namespace game::counters {

std::int32_t Add(std::int32_t value, std::int64_t amount) {
    using Limits = std::numeric_limits<std::int32_t>;
    // an int32 plus anything within int32's distance of the limits fits in 64 bits
    const std::int64_t reach = std::int64_t{Limits::max()} - Limits::min();
    const std::int64_t sum = value + std::clamp(amount, -reach, reach);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, Limits::min(), Limits::max()));
}

std::int32_t AddTo(engine::PlayerPrefs& prefs, std::string_view key, std::int64_t amount) {
    const std::int32_t result = Add(prefs.GetInt(key), amount);
    prefs.SetInt(key, result);
    return result;
}

}  // namespace game::counters
