#include "engine/locale/Locale.h"

#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

struct Locale::State {
    std::string name;
    std::string decimalSeparator = ".";
    std::optional<icu::number::LocalizedNumberFormatter> number;  // immutable, thread-safe
    std::unique_ptr<icu::SimpleDateFormat> dateTime;              // keeps a calendar: guarded
    mutable std::mutex dateMutex;
};

namespace {

using TimePoint = std::chrono::system_clock::time_point;

constexpr const char* kDefaultName = "en_US";

std::string Utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The time pattern's narrow no-break space and the no-break spaces inside symbols would make
// the text awkward to type and to compare; a plain space reads the same.
void PlainSpaces(icu::UnicodeString& s) {
    s.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x202F)), u" ");
    s.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x00A0)), u" ");
}

bool KnownLanguage(const icu::Locale& loc) {
    static const std::set<std::string> languages = [] {
        std::set<std::string> out;
        int32_t count = 0;
        const icu::Locale* all = icu::Locale::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i) out.insert(all[i].getLanguage());
        return out;
    }();
    return languages.count(loc.getLanguage()) > 0;
}

// Language, script, territory and variant with the likely subtags filled in, so that "zh_TW" and
// ICU's own "zh_Hant_TW" read the same; keywords play no part.
icu::Locale Maximized(const icu::Locale& loc) {
    icu::Locale base(loc.getBaseName());
    UErrorCode status = U_ZERO_ERROR;
    base.addLikelySubtags(status);
    return U_FAILURE(status) ? icu::Locale(loc.getBaseName()) : base;
}

// ICU has data for this culture itself, not only for its language: "de_XX" or "en_US_JUNK" would
// be formatted as "de" or "en_US" while the name claims more.
bool KnownCulture(const icu::Locale& loc) {
    static const std::set<std::string> cultures = [] {
        std::set<std::string> out;
        int32_t count = 0;
        const icu::Locale* all = icu::Locale::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i) out.insert(Maximized(all[i]).getName());
        return out;
    }();
    const icu::Locale full = Maximized(loc);
    // filling in replaces a placeholder such as the unknown territory ZZ: that is no culture
    const auto kept = [](const char* given, const char* filled) {
        return !*given || std::strcmp(given, filled) == 0;
    };
    return kept(loc.getScript(), full.getScript()) && kept(loc.getCountry(), full.getCountry()) &&
           cultures.count(full.getName()) > 0;
}

struct Requested {
    icu::Locale locale;    // bogus when the text is no locale name at all
    std::string keywords;  // "@numbers=arab", kept when falling back
};

// Accepts POSIX names (language_TERRITORY.codeset@modifier) and BCP 47 tags.
Requested Read(std::string_view requested) {
    std::string s(requested);
    std::string keywords;
    if (auto at = s.find('@'); at != std::string::npos) {
        // ICU keywords (@numbers=arab) are kept; glibc modifiers (@euro) change no format here.
        if (s.find('=', at) != std::string::npos) keywords = s.substr(at);
        s.erase(at);
    }
    if (auto dot = s.find('.'); dot != std::string::npos) s.erase(dot);
    if (s.empty() || s == "C" || s == "POSIX")
        return {icu::Locale(kDefaultName), ""};  // en_US_POSIX has no grouping

    icu::Locale loc;
    if (s.find('-') != std::string::npos && s.find('_') == std::string::npos) {
        UErrorCode status = U_ZERO_ERROR;
        loc = icu::Locale::forLanguageTag(s, status);
        if (U_FAILURE(status)) loc.setToBogus();
    } else {
        loc = icu::Locale::createCanonical((s + keywords).c_str());
    }
    return {loc, keywords};
}

Result<icu::Locale> Resolve(std::string_view requested) {
    const Requested r = Read(requested);
    if (r.locale.isBogus() || !KnownLanguage(r.locale) || !KnownCulture(r.locale))
        return Error{"locale \"" + std::string(requested) + "\" is unknown"};
    return r.locale;
}

// What is used for a name Resolve refuses: the first that ICU has a culture for of the name
// without its variant, without its territory, and the language alone; else the default.
icu::Locale NearestKnown(std::string_view requested) {
    const Requested r = Read(requested);
    if (r.locale.isBogus() || !KnownLanguage(r.locale)) return icu::Locale(kDefaultName);
    const std::string language = r.locale.getLanguage(), script = r.locale.getScript(),
                      country = r.locale.getCountry();
    const std::string withScript = script.empty() ? language : language + "_" + script;
    for (const std::string& base :
         {country.empty() ? withScript : withScript + "_" + country, withScript, language}) {
        const icu::Locale candidate = icu::Locale::createCanonical((base + r.keywords).c_str());
        if (!candidate.isBogus() && KnownCulture(candidate)) return candidate;
    }
    return icu::Locale(kDefaultName);
}

// Digits are always 0-9 (the "latn" numbering system), whatever the culture's default.
icu::Locale LatinDigits(const icu::Locale& resolved) {
    icu::Locale loc = resolved;
    UErrorCode status = U_ZERO_ERROR;
    char value[32];
    if (loc.getKeywordValue("numbers", value, sizeof value, status) == 0) {
        status = U_ZERO_ERROR;
        loc.setKeywordValue("numbers", "latn", status);
    }
    return loc;
}

// A strict reader and writer of `pattern` in UTC.
std::unique_ptr<icu::SimpleDateFormat> StrictUtcFormat(const icu::UnicodeString& pattern,
                                                       const icu::Locale& loc, UErrorCode& status) {
    if (U_FAILURE(status)) return nullptr;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, loc, status);
    if (U_FAILURE(status)) return nullptr;
    format->adoptTimeZone(new icu::SimpleTimeZone(0, u"UTC"));
    format->setLenient(false);
    format->setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, false, status);
    format->setBooleanAttribute(UDAT_PARSE_ALLOW_NUMERIC, false, status);
    format->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
    format->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, status);
    return U_SUCCESS(status) ? std::move(format) : nullptr;
}

// The culture's general date-time form: short date, a space, long time, plain spaces.
std::unique_ptr<icu::SimpleDateFormat> GeneralDateTime(const icu::Locale& loc, UErrorCode& status) {
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(loc, status));
    icu::UnicodeString pattern;
    if (U_SUCCESS(status)) {
        pattern = generator->getBestPattern(u"yMd", status);
        pattern += u' ';
        pattern += generator->getBestPattern(u"jms", status);
    }
    PlainSpaces(pattern);
    std::unique_ptr<icu::SimpleDateFormat> format = StrictUtcFormat(pattern, loc, status);
    if (!format) return nullptr;
    // AM/PM markers of some cultures ("p.\u00A0m.") must read back after the spaces change.
    icu::DateFormatSymbols symbols(*format->getDateFormatSymbols());
    int32_t count = 0;
    const icu::UnicodeString* amPm = symbols.getAmPmStrings(count);
    std::vector<icu::UnicodeString> plain(amPm, amPm + count);
    for (auto& s : plain) PlainSpaces(s);
    symbols.setAmPmStrings(plain.data(), count);
    format->setDateFormatSymbols(symbols);
    return format;
}

std::shared_ptr<const Locale::State> Build(const icu::Locale& resolved) {
    auto state = std::make_shared<Locale::State>();
    state->name = resolved.getName();
    const icu::Locale loc = LatinDigits(resolved);

    {
        UErrorCode status = U_ZERO_ERROR;
        icu::DecimalFormatSymbols symbols(loc, status);
        if (U_SUCCESS(status))
            state->decimalSeparator =
                Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    }

    // Whole numbers grouped from 1000 on in every culture, even where CLDR waits for five digits
    // (es, pl): 1.234 in Spanish.
    state->number = icu::number::NumberFormatter::withLocale(loc)
                        .precision(icu::number::Precision::integer())
                        .grouping(UNUM_GROUPING_ON_ALIGNED);

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::SimpleDateFormat> format = GeneralDateTime(loc, status);
    if (format) {
        state->dateTime = std::move(format);
    } else {
        Debug::Log("locale " + state->name + ": no date-time format (" + u_errorName(status) +
                   "); using ISO text");
    }
    return state;
}

// Formatters cost tens of microseconds each, so every culture is built once per process.
std::shared_ptr<const Locale::State> Shared(const icu::Locale& resolved) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Locale::State>> cache;
    std::lock_guard lock(mutex);
    auto& slot = cache[resolved.getName()];
    if (!slot) slot = Build(resolved);
    return slot;
}

std::string IsoText(TimePoint utc) {
    using namespace std::chrono;
    const auto secs = floor<seconds>(utc);
    const auto days = floor<std::chrono::days>(secs);
    const year_month_day ymd(days);
    const hh_mm_ss hms(secs - days);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

// The time `format` reads in the whole of `input`.
std::optional<UDate> ParseWhole(icu::SimpleDateFormat& format, const icu::UnicodeString& input) {
    icu::ParsePosition pos(0);
    const UDate ms = format.parse(input, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
    return ms;
}

// system_clock holds about ±292 years in nanoseconds; a date beyond that has no value.
std::optional<TimePoint> ToTimePoint(UDate ms) {
    using std::chrono::seconds;
    const double limit = static_cast<double>(
        std::chrono::duration_cast<seconds>(std::chrono::system_clock::duration::max()).count());
    const double secs = ms / 1000.0;
    if (!(secs > -limit && secs < limit)) return std::nullopt;
    return TimePoint(seconds(static_cast<std::int64_t>(std::floor(secs))));
}

// The distinct general date-time forms of every culture ICU knows, en_US's first, then the
// culture-free ones: the invariant culture's and the ISO text written where a culture has none.
// About 200 forms serve some 800 cultures. Built on first use (a few hundred milliseconds), which
// only a text the current culture cannot read asks for.
struct EveryForm {
    std::mutex mutex;  // the formats keep calendars
    std::vector<std::unique_ptr<icu::SimpleDateFormat>> formats;
};

EveryForm& EveryCultureForm() {
    static EveryForm every;
    static std::once_flag built;
    std::call_once(built, [] {
        std::vector<icu::Locale> cultures = {icu::Locale(kDefaultName)};
        int32_t count = 0;
        const icu::Locale* available = icu::Locale::getAvailableLocales(count);
        cultures.insert(cultures.end(), available, available + count);
        // Two cultures whose pattern and texts for every month, morning and afternoon agree read
        // the same texts.
        const UDate newYear2025 = 1735689600000.0, day = 86400000.0, hour = 3600000.0;
        std::set<std::string> seen;
        for (const icu::Locale& culture : cultures) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::SimpleDateFormat> format = GeneralDateTime(LatinDigits(culture), status);
            if (!format) continue;
            icu::UnicodeString key;
            format->toPattern(key);
            for (int month = 0; month < 12; ++month)
                for (double hours : {3.0, 15.0}) {
                    key += u'|';
                    format->format(newYear2025 + (month * 30.5 + 20) * day + hours * hour, key);
                }
            if (seen.insert(Utf8(key)).second) every.formats.push_back(std::move(format));
        }
        for (const char16_t* pattern : {u"MM/dd/yyyy HH:mm:ss", u"yyyy-MM-dd HH:mm:ss"}) {
            UErrorCode status = U_ZERO_ERROR;
            if (auto format = StrictUtcFormat(pattern, icu::Locale::getRoot(), status))
                every.formats.push_back(std::move(format));
        }
    });
    return every;
}

}  // namespace

Locale::Locale() : state_(Shared(icu::Locale(kDefaultName))) {}

Result<Locale> Locale::Find(std::string_view name) {
    Result<icu::Locale> resolved = Resolve(name);
    if (!resolved) return Error{resolved.error()};
    return Locale(Shared(*resolved));
}

Locale Locale::Nearest(std::string_view name) {
    if (Result<icu::Locale> resolved = Resolve(name)) return Locale(Shared(*resolved));
    return Locale(Shared(NearestKnown(name)));
}

const std::string& Locale::name() const {
    return state_->name;
}

const std::string& Locale::decimalSeparator() const {
    return state_->decimalSeparator;
}

std::string Locale::FormatInt(std::int64_t value) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = state_->number->formatInt(value, status).toString(status);
    if (U_FAILURE(status)) {
        Debug::Log("locale " + state_->name + ": formatting " + std::to_string(value) + " failed (" +
                   u_errorName(status) + ")");
        return std::to_string(value);
    }
    return Utf8(text);
}

std::string Locale::FormatDateTime(TimePoint utc) const {
    if (!state_->dateTime) return IsoText(utc);
    const auto secs = std::chrono::floor<std::chrono::seconds>(utc).time_since_epoch().count();
    icu::UnicodeString text;
    {
        std::lock_guard lock(state_->dateMutex);
        state_->dateTime->format(static_cast<UDate>(secs) * 1000.0, text);
    }
    PlainSpaces(text);
    return Utf8(text);
}

std::optional<TimePoint> Locale::ParseDateTime(const std::string& text) const {
    if (!state_->dateTime || text.empty() || text.size() > kLongestDateTime) return std::nullopt;
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    std::optional<UDate> ms;
    {
        std::lock_guard lock(state_->dateMutex);
        ms = ParseWhole(*state_->dateTime, input);
    }
    return ms ? ToTimePoint(*ms) : std::nullopt;
}

std::optional<TimePoint> Locale::ParseDateTimeInAnyCulture(const std::string& text) const {
    if (auto utc = ParseDateTime(text)) return utc;
    if (text.empty() || text.size() > kLongestDateTime) return std::nullopt;
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    EveryForm& every = EveryCultureForm();
    std::lock_guard lock(every.mutex);
    for (const auto& format : every.formats) {
        const std::optional<UDate> ms = ParseWhole(*format, input);
        if (!ms) continue;
        // only a form that would write this very text back: one that merely tolerates it (one
        // digit for two, "PM" for "pm") would read some other culture's day and month
        icu::UnicodeString again;
        format->format(*ms, again);
        PlainSpaces(again);
        if (again != input) continue;
        // a year the clock cannot hold is another calendar's (2568 is the Thai 2025): read on
        if (const std::optional<TimePoint> utc = ToTimePoint(*ms)) return utc;
    }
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
