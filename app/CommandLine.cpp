#include "app/CommandLine.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace app {

namespace {

// Digits only, within [low, high]: no sign, no spaces, and a number past the range is refused,
// not wrapped.
std::optional<int> Dimension(std::string_view digits, int low, int high) {
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size() || v < low || v > high) return std::nullopt;
    return v;
}

}  // namespace

engine::Result<WindowSize> ParseWindowSize(const std::string& text) {
    const engine::Error refused{"expected a size like 1280x720, found " + text};
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return refused;
    const std::string_view all(text);
    const auto w = Dimension(all.substr(0, x), 160, 16384);
    const auto h = Dimension(all.substr(x + 1), 90, 16384);
    if (!w || !h) return refused;
    return WindowSize{*w, *h};
}

}  // namespace app
