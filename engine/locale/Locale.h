#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// Regional formats of one culture: digit-grouped integers and the general date-time text
// (short date, a space, long time, in UTC). Copies share one immutable set of formatters,
// so a Locale is cheap to pass around and its methods may be called from any thread.
// Failures inside ICU never escape: they log one line and give a fallback or no value.
class Locale {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    Locale();  // en_US

    // "de_DE", "de_DE.UTF-8", "de-DE", ... C, POSIX and the empty name mean en_US; a name ICU
    // has no culture for ("zz_ZZ", "de_XX") is an error.
    static Result<Locale> Find(std::string_view name);
    // The culture Find's, or for a name it refuses, the one used instead: its language's ("de" for
    // "de_XX") when ICU has that, else en_US.
    static Locale Nearest(std::string_view name);
    // Find, or Nearest with a log line naming both.
    static Locale FromName(std::string_view name);
    // The first non-empty of LC_ALL, LC_TIME, LANG.
    static Locale FromEnvironment();

    // The culture actually used, as ICU spells it ("de_DE", "en_US").
    const std::string& name() const;
    // "." in en_US, "," in de_DE.
    const std::string& decimalSeparator() const;

    std::string FormatInt(std::int64_t value) const;
    // Whole seconds; "3/3/2025 2:05:09 PM" in en_US, "3.3.2025 14:05:09" in de_DE.
    std::string FormatDateTime(TimePoint utc) const;
    // Strict reading of FormatDateTime's text: no value unless the whole text matches.
    std::optional<TimePoint> ParseDateTime(const std::string& text) const;
    // The same, and when this culture cannot read it, the text FormatDateTime of any other culture
    // would have written (en_US first), or the culture-free "03/03/2025 14:05:09" and
    // "2025-03-03 14:05:09": a saved text outlives a change of the regional settings. The first
    // text this culture cannot read costs a few hundred milliseconds, once per process.
    std::optional<TimePoint> ParseDateTimeInAnyCulture(const std::string& text) const;

    // No culture's date-time text is this long (the longest are under 50 bytes); both parsers
    // refuse longer texts unread.
    static constexpr std::size_t kLongestDateTime = 128;

    struct State;

private:
    explicit Locale(std::shared_ptr<const State> state) : state_(std::move(state)) {}
    std::shared_ptr<const State> state_;
};

// The Locale service of World::Current(); a World without one gets Locale::FromEnvironment().
// Throws, as World::Current() does, when no World is running.
Locale& CurrentLocale();

}  // namespace engine
