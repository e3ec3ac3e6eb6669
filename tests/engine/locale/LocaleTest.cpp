/*
 * Checks how Locale resolves a culture name, formats integers and instants, and reads date texts
 * back. Most tests run a table of cases through Locale::FromName and compare exact texts, or
 * format an instant and expect the parse to return the same one. Instants are built by Utc, so
 * expectations do not depend on the machine's time zone. Tests that touch process-wide state, such
 * as environment variables, the debug log or the current World, set it up themselves first.
 * EnvScope puts the variables back when its scope ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/locale/Locale.h"

namespace {

using engine::Locale;
using TimePoint = Locale::TimePoint;

// The calendar date becomes a count of days since 1970 and the time of day is added to it. Earlier
// dates give negative values: 1969-12-31 23:59:59 is one second before zero.
TimePoint Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    return sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s);
}

// Sets or unsets variables for one scope and puts the previous values back.
class EnvScope {
public:
    // A null value unsets the variable, while "" sets it to an empty text. The two are different
    // states, and ChoosesFromEnvironment uses both.
    void Set(const char* var, const char* value) {
        const char* old = std::getenv(var);
        // The old value is copied into a string because the pointer from getenv may no longer hold
        // it once setenv or unsetenv has run.
        saved_.push_back({var, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(var, value, 1);
        else
            unsetenv(var);
    }
    ~EnvScope() {
        // Restoring runs backwards so that a variable set twice ends at its oldest value. If "x"
        // was replaced by "1" and then by "2", the list holds "x", "1"; undoing "1" first leaves
        // "x" in place.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first, it->second->c_str(), 1);
            else
                unsetenv(it->first);
        }
    }

private:
    // Only the pointer to the name is kept, so the name must outlive the scope, as a string
    // literal does. An empty optional records that the variable was not set.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The cases cover both sides of the first separator: 999 has none and a minus sign does not count
// as a digit, so -100 has none either. The smallest int64 is included because its magnitude does
// not fit in an int64, so negating it first would overflow.
TEST(Locale, FormatsGroupedIntegers) {
    const struct {
        const char* locale;
        std::int64_t value;
        const char* text;
    } cases[] = {
        {"en_US", 1234567, "1,234,567"},
        {"en_US", -100, "-100"},
        {"en_US", 0, "0"},
        {"en_US", 999, "999"},
        {"en_US", -1234567, "-1,234,567"},
        {"en_US", std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
        {"de_DE", 1234567, "1.234.567"},
        {"de_DE", 1050, "1.050"},
        {"de_DE", 0, "0"},
        {"fr_FR", 1234567, "1\u202F234\u202F567"},
        {"es_ES", 1234, "1.234"},  // CLDR alone would leave four digits ungrouped
        {"C", 1234567, "1,234,567"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.value));
        EXPECT_EQ(Locale::FromName(c.locale).FormatInt(c.value), c.text);
    }
}

// Midnight and noon are the edges of the 12-hour clock: hour 0 is written as 12 AM and hour 12 as
// 12 PM, while de_DE writes 00 and 12. The 1969 row is a negative time, one second before the
// epoch.
TEST(Locale, FormatsAndParsesDateTimeBothWays) {
    const struct {
        const char* locale;
        TimePoint utc;
        const char* text;
    } cases[] = {
        {"en_US", Utc(2025, 3, 3, 14, 5, 9), "3/3/2025 2:05:09 PM"},
        {"en_US", Utc(2025, 3, 3, 0, 0, 0), "3/3/2025 12:00:00 AM"},
        {"en_US", Utc(2025, 3, 3, 12, 0, 0), "3/3/2025 12:00:00 PM"},
        {"en_US", Utc(2025, 12, 31, 23, 59, 59), "12/31/2025 11:59:59 PM"},
        {"en_US", Utc(1969, 12, 31, 23, 59, 59), "12/31/1969 11:59:59 PM"},
        {"de_DE", Utc(2025, 3, 3, 14, 5, 9), "3.3.2025 14:05:09"},
        {"de_DE", Utc(2025, 3, 3, 0, 0, 0), "3.3.2025 00:00:00"},
        {"de_DE", Utc(2025, 3, 3, 12, 0, 0), "3.3.2025 12:00:00"},
        {"C", Utc(2025, 3, 3, 14, 5, 9), "3/3/2025 2:05:09 PM"},
        {"POSIX", Utc(2025, 3, 3, 14, 5, 9), "3/3/2025 2:05:09 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        const Locale locale = Locale::FromName(c.locale);
        EXPECT_EQ(locale.FormatDateTime(c.utc), c.text);
        // The instants are whole seconds, so nothing is lost in the text and the parse must match
        // exactly.
        EXPECT_EQ(locale.ParseDateTime(c.text), std::optional<TimePoint>(c.utc));
    }
}

TEST(Locale, DropsFractionsOfASecond) {
    const Locale en = Locale::FromName("en_US");
    using std::chrono::milliseconds;
    EXPECT_EQ(en.FormatDateTime(Utc(2025, 3, 3, 14, 5, 9) + milliseconds(999)), "3/3/2025 2:05:09 PM");
    // One millisecond before the epoch has to round down to the previous second. Cutting towards
    // zero would give 1/1/1970 12:00:00 AM instead.
    EXPECT_EQ(en.FormatDateTime(Utc(1970, 1, 1, 0, 0, 0) - milliseconds(1)), "12/31/1969 11:59:59 PM");
}

// A text is refused as a whole: trailing characters, even one space, a missing part or a field out
// of range all give nullopt. Impossible dates are not rolled over, so 2/30 does not become March
// 2.
TEST(Locale, UnreadableTextHasNoValue) {
    const struct {
        const char* locale;
        const char* text;
    } cases[] = {
        {"en_US", ""},
        {"en_US", "garbage"},
        {"en_US", "3.3.2025 14:05:09"},  // de_DE text
        {"en_US", "3/3/2025 2:05:09 PM junk"},
        {"en_US", "3/3/2025 2:05:09 PM "},
        {"en_US", "3/3/2025"},
        {"en_US", "3/3/2025 2:05:09"},
        {"en_US", "13/3/2025 2:05:09 PM"},
        {"en_US", "2/30/2025 2:05:09 PM"},
        {"en_US", "3/3/2025 14:05:09 PM"},
        {"en_US", "3/3/2025 2:65:09 PM"},
        {"en_US", "3/3/2025 2:05:09 XM"},
        {"en_US", "3/3/2025 2:05:09 P"},
        {"en_US", "3/3/2025 2:5:9 PM"},
        {"en_US", "3/3/9999 2:05:09 PM"},  // beyond what the clock holds
        {"de_DE", "3/3/2025 2:05:09 PM"},
        {"de_DE", "3.3.2025 25:05:09"},
        {"de_DE", "31.2.2025 14:05:09"},
        {"de_DE", "3.3.2025 14:05:09x"},
        {"de_DE", "3.3.2025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        EXPECT_EQ(Locale::FromName(c.locale).ParseDateTime(c.text), std::nullopt);
    }
}

// ICU's non-lenient reading still takes these spellings of the same instant.
TEST(Locale, ReadsEquivalentSpellings) {
    const struct {
        const char* locale;
        const char* text;
    } cases[] = {
        {"en_US", "03/03/2025 02:05:09 PM"},
        {"en_US", "3/3/2025 2:05:09 pm"},
        {"en_US", "3/3/2025 2:05:09\u202FPM"},  // CLDR's own spacing
        {"de_DE", "03.03.2025 14:05:09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        // The rows differ only in leading zeros, the case of the day-half marker and the kind of
        // space, so one expected instant serves them all.
        EXPECT_EQ(Locale::FromName(c.locale).ParseDateTime(c.text),
                  std::optional<TimePoint>(Utc(2025, 3, 3, 14, 5, 9)));
    }
}

TEST(Locale, RoundTripsInManyCultures) {
    const char* cultures[] = {"en_US", "de_DE", "fr_FR", "en_GB", "es_US", "ja_JP", "ko_KR", "zh_TW",
                              "hi_IN", "ar_EG", "bg_BG", "ru_RU", "pl_PL", "th_TH", "fa_IR"};
    // The last instant is one second past the largest signed 32-bit count of seconds, 2038-01-19
    // 03:14:07, so a narrowing to 32 bits would show here.
    const TimePoint instants[] = {Utc(1970, 1, 1, 0, 0, 0),      Utc(2025, 3, 3, 14, 5, 9),
                                  Utc(2025, 3, 3, 0, 0, 0),      Utc(2025, 3, 3, 12, 0, 0),
                                  Utc(1999, 12, 31, 23, 59, 59), Utc(2038, 1, 19, 3, 14, 8)};
    for (const char* name : cultures) {
        const Locale locale = Locale::FromName(name);
        for (const TimePoint t : instants) {
            const std::string text = locale.FormatDateTime(t);
            SCOPED_TRACE(std::string(name) + " \"" + text + "\"");
            // Date texts must hold neither of the two no-break spaces, although ParseDateTime
            // accepts U+202F before PM and the fr_FR integer format uses it for grouping.
            EXPECT_EQ(text.find("\u202F"), std::string::npos);
            EXPECT_EQ(text.find("\u00A0"), std::string::npos);
            EXPECT_EQ(locale.ParseDateTime(text), std::optional<TimePoint>(t));
        }
    }
}

// A saved text outlives a change of the regional settings.
TEST(Locale, ReadsTheTextOfEveryOtherCultureWhereItsOwnCannot) {
    const char* cultures[] = {"en_US", "de_DE", "fr_FR", "en_GB", "es_US", "ja_JP", "ko_KR", "zh_TW",
                              "hi_IN", "ar_EG", "bg_BG", "ru_RU", "pl_PL", "th_TH", "fa_IR", "nl_NL"};
    // days past the 12th, so that no culture can take the day for the month
    const TimePoint instants[] = {Utc(2025, 3, 25, 14, 5, 9), Utc(1999, 12, 31, 3, 0, 0)};
    // Each culture's text is read in all sixteen, its own included. With two instants that makes
    // 16 * 16 * 2 = 512 readings.
    for (const char* written : cultures)
        for (const char* read : cultures)
            for (const TimePoint t : instants) {
                const std::string text = Locale::FromName(written).FormatDateTime(t);
                SCOPED_TRACE(std::string(written) + " \"" + text + "\" read in " + read);
                EXPECT_EQ(Locale::FromName(read).ParseDateTimeInAnyCulture(text),
                          std::optional<TimePoint>(t));
            }
}

// The punctuation decides what an ambiguous date means when the reader's own form does not fit.
// "3/4/2025 2:05:09 PM" is March 4 even in de_DE, and "3.4.2025 14:05:09" is April 3 even in
// en_US. The year-first form and the month-first form with a 24-hour time are read as well, but
// trying more forms must not make an invalid date or trailing text acceptable.
TEST(Locale, ReadsItsOwnCultureFirstThenOthersThenTheCultureFreeForms) {
    const struct {
        const char* locale;
        const char* text;
        std::optional<TimePoint> utc;
    } cases[] = {
        {"en_US", "3/4/2025 2:05:09 PM", Utc(2025, 3, 4, 14, 5, 9)},
        {"de_DE", "3/4/2025 2:05:09 PM", Utc(2025, 3, 4, 14, 5, 9)},  // en_US text
        {"de_DE", "3.4.2025 14:05:09", Utc(2025, 4, 3, 14, 5, 9)},
        {"en_US", "3.4.2025 14:05:09", Utc(2025, 4, 3, 14, 5, 9)},  // de_DE text
        {"en_US", "2025-03-04 14:05:09", Utc(2025, 3, 4, 14, 5, 9)},
        {"de_DE", "03/25/2025 14:05:09", Utc(2025, 3, 25, 14, 5, 9)},
        {"en_US", "", std::nullopt},
        {"en_US", "garbage", std::nullopt},
        {"en_US", "13/45/2025 2:05:09 PM", std::nullopt},
        {"en_US", "3/3/2025 2:05:09 PM junk", std::nullopt},
        {"de_DE", "32.3.2025 14:05:09", std::nullopt},
        {"en_US", "3/3/9999 2:05:09 PM", std::nullopt},  // beyond what the clock holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        EXPECT_EQ(Locale::FromName(c.locale).ParseDateTimeInAnyCulture(c.text), c.utc);
    }
}

// ICU takes any number of leading zeros in a field, so only the length tells these apart.
TEST(Locale, RefusesTextsLongerThanAnyDateTimeUnread) {
    const Locale en = Locale::FromName("en_US");
    const std::string date = "3/3/2025 2:05:09 PM";
    // Puts zeros in front of the month until the text has the wanted size. The size must be at
    // least the 19 characters of the date itself, since the unsigned subtraction would wrap below
    // that.
    const auto padded = [&](size_t size) { return std::string(size - date.size(), '0') + date; };
    const std::optional<TimePoint> utc = Utc(2025, 3, 3, 14, 5, 9);
    // The limit itself is still allowed: a text of exactly kLongestDateTime characters is read,
    // and one more character is refused.
    EXPECT_EQ(en.ParseDateTime(padded(Locale::kLongestDateTime)), utc);
    EXPECT_EQ(en.ParseDateTimeInAnyCulture(padded(Locale::kLongestDateTime)), utc);
    // The second size, 2^20 characters, stands for a text far past the limit, where the first is
    // past it by one.
    for (const size_t size : {Locale::kLongestDateTime + 1, size_t{1} << 20}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(en.ParseDateTime(padded(size)), std::nullopt);
        EXPECT_EQ(en.ParseDateTimeInAnyCulture(padded(size)), std::nullopt);
    }
}

// Anything after "." or "@" is dropped and "-" counts as "_", so several spellings lead to one
// name. Names with no known language end at en_US, as do "C", "POSIX" and the empty name.
// Otherwise as much of the front as is known is kept: "sr_Latn_XX" loses only its region.
TEST(Locale, ResolvesNames) {
    const struct {
        const char* requested;
        const char* name;
    } cases[] = {
        {"de_DE", "de_DE"},
        {"de_DE.UTF-8", "de_DE"},
        {"de-DE", "de_DE"},
        {"de_DE@euro", "de_DE"},
        {"fr_FR.UTF-8", "fr_FR"},
        {"en_US", "en_US"},
        {"C", "en_US"},
        {"POSIX", "en_US"},
        {"C.UTF-8", "en_US"},
        {"", "en_US"},
        {"zz_ZZ", "en_US"},
        {"not a locale!", "en_US"},
        {"zh_TW", "zh_TW"},
        {"sr_Latn_RS", "sr_Latn_RS"},
        {"es_419", "es_419"},
        // a language ICU knows with more that it does not: the known part
        {"de_XX", "de"},
        {"en_ZZ", "en"},
        {"en_US_JUNK", "en_US"},
        {"de_DE;x", "de"},
        {"sr_Latn_XX", "sr_Latn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.requested + "\"");
        EXPECT_EQ(Locale::FromName(c.requested).name(), c.name);
    }
    EXPECT_EQ(Locale().name(), "en_US");
}

// The log line names the culture that is used, which formats as that culture does.
TEST(Locale, UnknownNameLogsAndFallsBack) {
    const struct {
        const char* requested;
        const char* used;
        const char* number;
    } cases[] = {{"zz_ZZ", "en_US", "1,234,567"},
                 {"de_XX", "de", "1.234.567"},
                 {"fr_FR_X", "fr_FR", "1\u202F234\u202F567"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        // The log is shared by the whole process, so lines left by earlier calls must go before
        // the exact comparison below.
        engine::Debug::Clear();
        // Find reports the failure to its caller and must not log. It runs after the clear, so a
        // line from it would break the check for the single line that FromName writes.
        EXPECT_FALSE(Locale::Find(c.requested));
        const Locale locale = Locale::FromName(c.requested);
        EXPECT_EQ(engine::Debug::Lines(), std::vector<std::string>{std::string("locale \"") + c.requested +
                                                                   "\" is unknown; using " + c.used});
        // Nearest picks the same culture as FromName. It is called after the log has been
        // compared, so this test says nothing about whether it logs.
        EXPECT_EQ(Locale::Nearest(c.requested).name(), c.used);
        EXPECT_EQ(locale.FormatInt(1234567), c.number);
    }
    engine::Debug::Clear();
    (void)Locale::FromName("C");
    EXPECT_TRUE(engine::Debug::Lines().empty());
}

// LC_ALL wins over LC_TIME, which wins over LANG. An empty variable is passed over just like an
// unset one, so {"", "", "en_GB.UTF-8"} gives en_GB. With nothing set the result is en_US.
TEST(Locale, ChoosesFromEnvironment) {
    const struct {
        const char* lcAll;
        const char* lcTime;
        const char* lang;
        const char* name;
    } cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8", "de_DE"},
        {nullptr, "fr_FR.UTF-8", "en_GB.UTF-8", "fr_FR"},
        {"", "fr_FR.UTF-8", "en_GB.UTF-8", "fr_FR"},
        {"", "", "en_GB.UTF-8", "en_GB"},
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE"},
        {nullptr, nullptr, "C.UTF-8", "en_US"},
        {nullptr, nullptr, nullptr, "en_US"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        // A new scope for each row, with all three variables set or unset, keeps the values of the
        // machine and of the previous row out of the result.
        EnvScope env;
        env.Set("LC_ALL", c.lcAll);
        env.Set("LC_TIME", c.lcTime);
        env.Set("LANG", c.lang);
        EXPECT_EQ(Locale::FromEnvironment().name(), c.name);
    }
}

TEST(Locale, CurrentLocaleIsTheWorldsService) {
    EnvScope env;
    // The variable has to be set before the first CurrentLocale call, since the locale is chosen
    // from the environment there.
    env.Set("LC_ALL", "de_DE.UTF-8");
    {
        engine::World world;
        engine::Locale& first = engine::CurrentLocale();
        EXPECT_EQ(first.name(), "de_DE");
        // The same address shows that later calls return the stored object and do not build
        // another one. The next check shows that the world holds it.
        EXPECT_EQ(&engine::CurrentLocale(), &first);
        EXPECT_EQ(world.GetService<Locale>(), &first);
    }
    {
        engine::World world;
        // A locale placed in the world beforehand takes precedence: LC_ALL still says de_DE here,
        // yet fr_FR is current. The first world has already ended with its block.
        world.SetService(std::make_shared<Locale>(Locale::FromName("fr_FR")));
        EXPECT_EQ(engine::CurrentLocale().name(), "fr_FR");
    }
}

TEST(Locale, CopiesServeManyThreads) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build runs on one thread";
#endif
    const Locale shared = Locale::FromName("de_DE");
    std::vector<std::thread> threads;
    // Each thread counts in its own element, so no lock is needed. The element type matters, as a
    // vector<bool> packs its flags into shared words and the writes would race.
    std::vector<int> failures(4, 0);
    for (int i = 0; i < 4; ++i) {
        // Each thread gets its own copy of the locale for dates, while FormatInt is called on the
        // one shared object from all threads at once. The index is captured by value because the
        // loop changes it while the threads run.
        threads.emplace_back([&, i, copy = shared] {
            for (int k = 0; k < 200; ++k) {
                // The times of different threads never coincide: k * 7 reaches at most 1393
                // seconds, far less than the 100000 between threads, so a result leaking from one
                // thread to another shows as a mismatch.
                const TimePoint t = Utc(2025, 3, 3, 0, 0, 0) + std::chrono::seconds(i * 100000 + k * 7);
                if (copy.ParseDateTime(copy.FormatDateTime(t)) != t) ++failures[i];
                if (shared.FormatInt(1050) != "1.050") ++failures[i];
            }
        });
    }
    // The threads write to failures and read shared by reference, so they must finish before the
    // counts are compared and these locals go away.
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
