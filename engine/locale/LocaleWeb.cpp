#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/locale/Locale.h"

// The web build has no ICU: it knows en_US alone, and says so for any other culture asked for.
namespace engine {

struct Locale::State {
    std::string name = "en_US";
    std::string decimalSeparator = ".";
};

namespace {

using TimePoint = std::chrono::system_clock::time_point;
using std::chrono::days;
using std::chrono::seconds;

const std::shared_ptr<const Locale::State>& EnUs() {
    static const auto state = std::make_shared<const Locale::State>();
    return state;
}

// C, POSIX, the empty name and en_US in any spelling ("en-US", "en_US.UTF-8", "en_US@euro").
bool IsEnUs(std::string_view name) {
    std::string s(name.substr(0, name.find_first_of(".@")));
    if (s.empty() || s == "C" || s == "POSIX") return true;
    for (char& c : s)
        if (c == '-') c = '_';
    return s == "en_US" || s == "en";
}

struct Fields {
    int year = 0;
    unsigned month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

Fields Split(TimePoint utc) {
    const auto secs = std::chrono::floor<seconds>(utc);
    const auto day = std::chrono::floor<days>(secs);
    const std::chrono::year_month_day ymd(day);
    const std::chrono::hh_mm_ss hms(secs - day);
    return {static_cast<int>(ymd.year()),
            static_cast<unsigned>(ymd.month()),
            static_cast<unsigned>(ymd.day()),
            static_cast<int>(hms.hours().count()),
            static_cast<int>(hms.minutes().count()),
            static_cast<int>(hms.seconds().count())};
}

std::optional<TimePoint> Join(const Fields& f) {
    const std::chrono::year_month_day ymd{std::chrono::year(f.year), std::chrono::month(f.month),
                                          std::chrono::day(f.day)};
    if (!ymd.ok() || f.hour > 23 || f.minute > 59 || f.second > 59) return std::nullopt;
    return TimePoint(std::chrono::sys_days(ymd)) + seconds(f.hour * 3600 + f.minute * 60 + f.second);
}

// en_US's general form, "3/3/2025 2:05:09 PM".
std::string EnUsText(TimePoint utc) {
    const Fields f = Split(utc);
    const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%u/%u/%d %d:%02d:%02d %s", f.month, f.day, f.year, hour12, f.minute,
                  f.second, f.hour < 12 ? "AM" : "PM");
    return buf;
}

// The culture-free forms any culture may have left: "03/03/2025 14:05:09", "2025-03-03 14:05:09".
std::string SlashText(TimePoint utc) {
    const Fields f = Split(utc);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", f.month, f.day, f.year, f.hour, f.minute,
                  f.second);
    return buf;
}

std::string IsoText(TimePoint utc) {
    const Fields f = Split(utc);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return buf;
}

// A text is read only when the form would write it back exactly, as the strict readers do.
std::optional<TimePoint> ReadBack(const std::string& text, std::string (*form)(TimePoint)) {
    Fields f;
    char marker[3] = {};
    int n = 0;
    if (form == EnUsText) {
        if (std::sscanf(text.c_str(), "%u/%u/%d %d:%d:%d %2s%n", &f.month, &f.day, &f.year, &f.hour,
                        &f.minute, &f.second, marker, &n) != 7)
            return std::nullopt;
        if (f.hour < 1 || f.hour > 12) return std::nullopt;
        f.hour = f.hour % 12 + (std::string(marker) == "PM" ? 12 : 0);
    } else if (form == SlashText) {
        if (std::sscanf(text.c_str(), "%u/%u/%d %d:%d:%d%n", &f.month, &f.day, &f.year, &f.hour, &f.minute,
                        &f.second, &n) != 6)
            return std::nullopt;
    } else if (std::sscanf(text.c_str(), "%d-%u-%u %d:%d:%d%n", &f.year, &f.month, &f.day, &f.hour, &f.minute,
                           &f.second, &n) != 6) {
        return std::nullopt;
    }
    if (static_cast<size_t>(n) != text.size()) return std::nullopt;
    const std::optional<TimePoint> utc = Join(f);
    if (!utc || form(*utc) != text) return std::nullopt;
    return utc;
}

}  // namespace

Locale::Locale() : state_(EnUs()) {}

Result<Locale> Locale::Find(std::string_view name) {
    if (!IsEnUs(name)) return Error{"locale \"" + std::string(name) + "\" is unknown"};
    return Locale();
}

Locale Locale::Nearest(std::string_view) {
    return Locale();
}

Locale Locale::FromName(std::string_view name) {
    Result<Locale> found = Find(name);
    if (found) return *found;
    const Locale used = Nearest(name);
    Debug::Warn(found.error() + "; using " + used.name());
    return used;
}

Locale Locale::FromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* value = std::getenv(var); value && *value) return FromName(value);
    return FromName("");
}

const std::string& Locale::name() const {
    return state_->name;
}

const std::string& Locale::decimalSeparator() const {
    return state_->decimalSeparator;
}

std::string Locale::FormatInt(std::int64_t value) const {
    std::string digits =
        std::to_string(value < 0 ? -(value + 1) + 1ull : static_cast<unsigned long long>(value));
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return value < 0 ? "-" + digits : digits;
}

std::string Locale::FormatDateTime(TimePoint utc) const {
    return EnUsText(utc);
}

std::optional<TimePoint> Locale::ParseDateTime(const std::string& text) const {
    if (text.empty() || text.size() > kLongestDateTime) return std::nullopt;
    return ReadBack(text, EnUsText);
}

std::optional<TimePoint> Locale::ParseDateTimeInAnyCulture(const std::string& text) const {
    if (text.empty() || text.size() > kLongestDateTime) return std::nullopt;
    for (auto form : {EnUsText, SlashText, IsoText})
        if (auto utc = ReadBack(text, form)) return utc;
    return std::nullopt;
}

Locale& CurrentLocale() {
    World& world = World::Current();
    if (auto* locale = world.GetService<Locale>()) return *locale;
    auto locale = std::make_shared<Locale>(Locale::FromEnvironment());
    world.SetService(locale);
    return *locale;
}

}  // namespace engine
