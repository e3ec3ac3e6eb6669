/*
 * Checks that FromChars and ToChars keep to the rules of the standard from_chars and to_chars,
 * through tables of inputs with their expected results. Reading is judged by value, error and how
 * far it got; writing goes through one helper that passes on any format and precision.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/CharConv.h"

namespace {

using engine::FromChars;
using engine::ToChars;

struct Read {
    const char* text;
    bool ok;
    double value;
    size_t used;  // characters read
};

TEST(CharConv, ReadsAsFromCharsDoes) {
    // Reading stops at the first character that does not fit: "2.5x" uses 3 characters, and "0x10"
    // reads just the 0. A leading plus or space is refused.
    const Read cases[] = {
        {"1.5", true, 1.5, 3},  {"-0.25", true, -0.25, 5}, {"42", true, 42, 2},  {"1e3", true, 1000, 3},
        {".5", true, 0.5, 2},   {"2.5x", true, 2.5, 3},    {"0x10", true, 0, 1}, {"+1", false, 0, 0},
        {" 1", false, 0, 0},    {"", false, 0, 0},         {"-", false, 0, 0},   {"abc", false, 0, 0},
        {"1e999", false, 0, 5},
    };
    for (const Read& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        double v = 0;
        const auto [ptr, ec] = FromChars(text.data(), text.data() + text.size(), v);
        EXPECT_EQ(ec == std::errc(), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
        // "1e999" is out of range yet well formed, so it fails with all 5 characters used, and its
        // end pointer is checked too.
        if (c.ok || c.used) {
            EXPECT_EQ(static_cast<size_t>(ptr - text.data()), c.used);
        }
    }
}

template <typename... Args>
std::string Written(Args... args) {
    char buf[64];
    const auto [ptr, ec] = ToChars(buf, buf + sizeof buf, args...);
    // ToChars writes no terminating zero, so the string is built from the range up to ptr.
    return ec == std::errc() ? std::string(buf, ptr) : "error";
}

// The shorter of plain and scientific form wins, and a tie goes to plain: 3e10 becomes "3e+10",
// but 1e-3 stays "0.001" because "1e-03" is just as long.
TEST(CharConv, WritesTheShortestRoundTripAsToCharsDoes) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.5, "0.5"},
                 {100, "100"},
                 {0.1, "0.1"},
                 {1e21, "1e+21"},
                 {123456789, "123456789"},
                 {1.5e-7, "1.5e-07"},
                 {-2.25, "-2.25"},
                 {0, "0"},
                 {1e-3, "0.001"},
                 {1234.5678, "1234.5678"},
                 {3e10, "3e+10"},
                 {0.30000000000000004, "0.30000000000000004"}};
    for (const auto& c : cases) EXPECT_EQ(Written(c.value), c.text) << c.value;
}

TEST(CharConv, WritesFloatsInScientificForm) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {90.5f, "9.05e+01"}, {1.0f, "1e+00"}, {0.1f, "1e-01"}, {123456.7f, "1.234567e+05"}, {0.0f, "0e+00"}};
    for (const auto& c : cases) EXPECT_EQ(Written(c.value, std::chars_format::scientific), c.text) << c.value;
}

// The precision counts significant digits, and trailing zeros are dropped: 1250 stays "1250", and
// a third gets fifteen threes.
TEST(CharConv, WritesWithAPrecisionAsPrintfDoes) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{1250, "1250"}, {0.1, "0.1"}, {2.5e20, "2.5e+20"}, {1.0 / 3, "0.333333333333333"}};
    for (const auto& c : cases)
        EXPECT_EQ(Written(c.value, std::chars_format::general, 15), c.text) << c.value;
}

}  // namespace
