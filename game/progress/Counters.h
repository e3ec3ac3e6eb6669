#pragma once
#include <cstdint>
#include <string_view>

namespace engine {
class PlayerPrefs;
}

// The saved counters are 32-bit: a change that would pass a limit stops at it, so a debt never
// wraps into a fortune and a high count never wraps below level 1.
namespace game::counters {

// value + amount, held between the 32-bit limits.
std::int32_t Add(std::int32_t value, std::int64_t amount);

// Reads the integer under `key`, adds `amount` as Add does, writes the result back and returns it.
std::int32_t AddTo(engine::PlayerPrefs& prefs, std::string_view key, std::int64_t amount);

}  // namespace game::counters
