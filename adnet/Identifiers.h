#pragma once
#include <string_view>

namespace adnet {

// The network's identifier forms: its fixed prefix, a 16-digit publisher number, then "~" and a
// 10-digit application number, or "/" and a 10-digit ad unit number.
inline constexpr std::string_view kIdPrefix = "adnetw-pub-";
static_assert(kIdPrefix.size() == 11);

bool IsAppId(std::string_view id);
bool IsAdUnitId(std::string_view id);
// The publisher number of either form, or empty when the text has neither form.
std::string_view PublisherOf(std::string_view id);

}  // namespace adnet
