/*
 * Turns option text into a delivery policy and writes a policy back as text. Parse takes a preset
 * for a bare word or starts from the defaults, then overwrites one field per key=value item. It
 * stops with an error at the first item it cannot take, so a caller never gets a half-read policy.
 * ToString writes the same keys in a fixed order.
 */
#include "adnet/Policy.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <set>

#include "engine/core/CharConv.h"

namespace adnet {

namespace {

// The result is a view into the same characters, so it lasts only as long as the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// from_chars (engine::FromChars), not strtod: the decimal point must not follow the process locale.
std::optional<double> Number(std::string_view s) {
    double v = 0;
    auto [ptr, ec] = engine::FromChars(s.data(), s.data() + s.size(), v);
    // The whole text must be one finite number: "0.5s" fails because the s is left over, and
    // isfinite turns away infinities and NaN.
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string Format(double v) {
    char buf[32];
    auto [ptr, ec] = engine::ToChars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

}  // namespace

DeliveryPolicy DeliveryPolicy::Manual() {
    DeliveryPolicy p;
    p.mode = Mode::Manual;
    return p;
}

DeliveryPolicy DeliveryPolicy::Offline() {
    DeliveryPolicy p;
    p.mode = Mode::Offline;
    p.fill = 0;
    // Overwrites the Ready defaults, so every adapter in this policy reads as not ready.
    for (auto& a : p.adapters) a.second = AdapterState::NotReady;
    return p;
}

engine::Result<DeliveryPolicy> DeliveryPolicy::Parse(std::string_view text, uint64_t seed) {
    auto fail = [](std::string why) { return engine::Error{std::move(why)}; };
    text = Trim(text);
    // The preset words count only as the whole text: "manual,fill=1" starts from the defaults and
    // fails below, as "manual" has no value. Empty text skips the loop and gives the defaults with
    // the given seed.
    DeliveryPolicy p = text == "offline" ? Offline() : text == "manual" ? Manual() : DeliveryPolicy();
    p.seed = seed;
    if (p.mode != Mode::Automatic) return p;
    std::set<std::string> given;  // a second value of a setting would silently win over the first
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = Trim(text.substr(0, comma));
        // With no comma, find gives npos, so item was the whole rest and the emptied text ends the
        // loop.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (item.empty()) return fail("empty setting in the ad policy");
        const size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            return fail("ad policy setting without a value: " + std::string(item));
        const std::string key(Trim(item.substr(0, eq)));
        const std::string_view raw = Trim(item.substr(eq + 1));
        if (key != "seed" && key != "fill" && key != "latency" && key != "watch" && key != "close")
            return fail("unknown ad policy setting: " + key);
        if (!given.insert(key).second) return fail("ad policy setting given twice: " + key);
        if (key == "seed") {
            uint64_t seedValue = 0;
            // Read as an integer, not through Number: a double holds every whole number only up to
            // 2^53. A minus sign, a fraction or a value past 64 bits is refused.
            auto [ptr, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), seedValue);
            if (ec != std::errc() || ptr != raw.data() + raw.size() || raw.empty())
                return fail("ad policy seed is not a whole number: " + std::string(raw));
            p.seed = seedValue;
            continue;
        }
        const auto v = Number(raw);
        if (!v) return fail("ad policy " + key + " is not a number: " + std::string(raw));
        auto inRange = [&](double lo, double hi) { return *v >= lo && *v <= hi; };
        if (key == "fill") {
            if (!inRange(0, 1)) return fail("ad policy fill must be between 0 and 1");
            p.fill = *v;
        } else if (key == "latency") {
            if (!inRange(0, 60)) return fail("ad policy latency must be between 0 and 60 seconds");
            p.latency = *v;
        } else if (key == "watch") {
            if (!inRange(0, kMaxOnScreen)) return fail("ad policy watch must be between 0 and 30 seconds");
            p.watch = *v;
        } else if (key == "close") {
            if (!inRange(0, kMaxOnScreen)) return fail("ad policy close must be between 0 and 30 seconds");
            p.autoClose = *v;
        }
    }
    return p;
}

std::string DeliveryPolicy::ToString() const {
    if (mode == Mode::Offline) return "offline";
    if (mode == Mode::Manual) return "manual";
    std::string s = "fill=" + Format(fill) + ",latency=" + Format(latency) + ",seed=" + std::to_string(seed) +
                    ",watch=" + Format(watch);
    // A negative autoClose means never, and Parse takes no negative close, so that state is
    // written by leaving the key out.
    if (autoClose >= 0) s += ",close=" + Format(autoClose);
    return s;
}

}  // namespace adnet
