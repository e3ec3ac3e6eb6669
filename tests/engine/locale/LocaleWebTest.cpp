/*
 * Checks the en_US behaviour of Locale with cases that need no other culture: grouped integers,
 * dates both ways, refused texts and names. Locales come from the default constructor, FromName or
 * Find, and all must act as en_US. Nothing is shared between the tests, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "engine/locale/Locale.h"

// What the web build's culture does as the desktop's en_US does.
namespace {

using engine::Locale;
using namespace std::chrono;

// Builds the instant as UTC days since 1970 plus the time of day, so the machine's time zone plays
// no part.
Locale::TimePoint At(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
    return sys_days(year_month_day{year(y), month(m), day(d)}) + hours(hh) + minutes(mm) + seconds(ss);
}

TEST(LocaleWeb, FormatsGroupedIntegers) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {{1234567, "1,234,567"},
                 {-100, "-100"},
                 {0, "0"},
                 {999, "999"},
                 {-1234567, "-1,234,567"},
                 {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"}};
    for (const auto& c : cases) EXPECT_EQ(Locale().FormatInt(c.value), c.text);
}

TEST(LocaleWeb, FormatsAndParsesDateTimeBothWays) {
    const struct {
        Locale::TimePoint utc;
        const char* text;
    } cases[] = {{At(2025, 3, 3, 14, 5, 9), "3/3/2025 2:05:09 PM"},
                 {At(2024, 12, 31, 0, 0, 0), "12/31/2024 12:00:00 AM"},
                 {At(2000, 2, 29, 12, 30, 1), "2/29/2000 12:30:01 PM"}};
    const Locale en = Locale::FromName("en_US");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(en.FormatDateTime(c.utc), c.text);
        EXPECT_EQ(en.ParseDateTime(c.text), c.utc);
    }
}

// One wrong detail is enough for a refusal, such as hour 14 together with PM, a month 13 or a
// missing time.
TEST(LocaleWeb, ReadsNoTextItWouldNotWrite) {
    const Locale en;
    for (const char* text : {"", "3/3/2025", "3/3/2025 2:05:09 PM trailing", "13/1/2025 1:00:00 PM",
                             "2/30/2025 1:00:00 PM", "3/3/2025 14:05:09 PM", "garbage"})
        EXPECT_FALSE(en.ParseDateTime(text)) << text;
    // One character over the limit, so the length alone already rules the text out.
    EXPECT_FALSE(en.ParseDateTime(std::string(Locale::kLongestDateTime + 1, '1')));
}

TEST(LocaleWeb, ReadsTheCultureFreeFormsInAnyCulture) {
    const Locale en;
    // Two forms with a 24-hour time, month first and year first, and the locale's own form must
    // all give the same instant.
    EXPECT_EQ(en.ParseDateTimeInAnyCulture("03/03/2025 14:05:09"), At(2025, 3, 3, 14, 5, 9));
    EXPECT_EQ(en.ParseDateTimeInAnyCulture("2025-03-03 14:05:09"), At(2025, 3, 3, 14, 5, 9));
    EXPECT_EQ(en.ParseDateTimeInAnyCulture("3/3/2025 2:05:09 PM"), At(2025, 3, 3, 14, 5, 9));
}

TEST(LocaleWeb, TheDefaultNamesAreEnUs) {
    for (const char* name : {"", "C", "POSIX", "en_US", "en-US", "en_US.UTF-8", "C.UTF-8"}) {
        SCOPED_TRACE(name);
        // The assertion ends the test when the name is not found, so the lines below do not read a
        // result that holds no locale.
        ASSERT_TRUE(Locale::Find(name));
        EXPECT_EQ(Locale::Find(name)->name(), "en_US");
        EXPECT_EQ(Locale::Find(name)->decimalSeparator(), ".");
    }
    EXPECT_FALSE(Locale::Find("zz_ZZ"));
    EXPECT_EQ(Locale::Find("zz_ZZ").error(), "locale \"zz_ZZ\" is unknown");
}

}  // namespace
