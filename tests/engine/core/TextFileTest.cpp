/*
 * Checks a text reader that is given a path and a byte limit, and the wording of sizes. A table
 * row makes its own path inside a fresh temporary folder, reads it with a limit of 64 bytes and
 * compares the outcome with either the expected text or the expected refusal. The result object
 * carries one of the two, so whether it succeeded is settled before either is looked at.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "engine/core/TextFile.h"
#include "tests/engine/prefs/TempDir.h"

using prefs_test::TempDir;
using prefs_test::WriteAll;

// Only a regular file within the limit is read; anything else is refused at once, without
// waiting on a pipe or reading a device that never ends.
TEST(TextFile, ReadsARegularFileWithinTheLimitAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::function<std::string(const TempDir&)> make;  // the path to read
        std::optional<std::string> text;                  // what is read; none: refused
        const char* refusal = "";
    };
    // Gives back a maker, not a path. The bytes are captured by value because the inner lambda
    // runs later, when the row has its folder.
    const auto file = [](std::string bytes) {
        return [bytes](const TempDir& d) {
            WriteAll(d / "f", bytes);
            return d / "f";
        };
    };
    const Case cases[] = {
        {"a file", file("frames 1\n"), "frames 1\n"},
        {"an empty file", file(""), ""},
        {"at the limit", file(std::string(64, 'a')), std::string(64, 'a')},
        {"past the limit", file(std::string(65, 'a')), std::nullopt, "is larger than 64 bytes"},
        {"far past the limit", file(std::string(1 << 20, 'a')), std::nullopt, "is larger than 64 bytes"},
        {"a missing file", [](const TempDir& d) { return d / "none"; }, std::nullopt, "cannot be read"},
        {"a folder", [](const TempDir& d) { return d.path(); }, std::nullopt, "is a folder, not a file"},
        {"a pipe",
         [](const TempDir& d) {
             ::mkfifo((d / "pipe").c_str(), 0600);
             return d / "pipe";
         },
         std::nullopt, "is not a regular file"},
        {"an endless device", [](const TempDir&) { return std::string("/dev/zero"); }, std::nullopt,
         "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const auto read = engine::ReadTextFile(c.make(tmp), 64);
        // Stops the test on a mismatch; the lines below would otherwise take the text from a
        // refusal or the refusal from a success.
        ASSERT_EQ(read.ok(), c.text.has_value()) << (read ? *read : read.error());
        if (c.text)
            EXPECT_EQ(*read, *c.text);
        else
            EXPECT_EQ(read.error(), c.refusal);
    }
}

TEST(TextFile, LimitsAreWordedInTheirLargestWholeUnit) {
    // 4 << 20 is 4 * 1024 * 1024, so units step by 1024. 1000 is no whole number of KB and stays
    // in bytes.
    EXPECT_EQ(engine::SizeText(std::size_t(4) << 20), "4 MB");
    EXPECT_EQ(engine::SizeText(512 * 1024), "512 KB");
    EXPECT_EQ(engine::SizeText(1000), "1000 bytes");
    EXPECT_EQ(engine::SizeText(1), "1 byte");
}
