/*
 * Checks the text form of application and ad unit identifiers and cuts out the publisher number as
 * a view into the caller's text.
 */
#include "adnet/Identifiers.h"

#include <algorithm>

namespace adnet {

namespace {

bool Digits(std::string_view s, size_t n) {
    return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HasForm(std::string_view id, char separator) {
    constexpr size_t kPub = 16, kTail = 10;
    // The length must be 11 + 16 + 1 + 10 = 38; checking it first keeps the indexing below in
    // range.
    if (id.size() != kIdPrefix.size() + kPub + 1 + kTail || !id.starts_with(kIdPrefix)) return false;
    id.remove_prefix(kIdPrefix.size());
    return Digits(id.substr(0, kPub), kPub) && id[kPub] == separator && Digits(id.substr(kPub + 1), kTail);
}

}  // namespace

bool IsAppId(std::string_view id) {
    return HasForm(id, '~');
}
bool IsAdUnitId(std::string_view id) {
    return HasForm(id, '/');
}

std::string_view PublisherOf(std::string_view id) {
    if (!IsAppId(id) && !IsAdUnitId(id)) return {};
    return id.substr(kIdPrefix.size(), 16);
}

}  // namespace adnet
