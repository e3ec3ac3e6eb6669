/*
 * Checks the log's kept lines, its file and its copy on the terminal. The lines, the open file and
 * the console switch are shared by all callers of Debug, so the tests clear, close or reset what
 * they used. The file tests open a log in a temporary directory, write, close it and then inspect
 * what is on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/core/Debug.h"
#include "tests/engine/prefs/TempDir.h"

using namespace engine;

TEST(Debug, KeepsTheLatestLinesOnly) {
    engine::Debug::Clear();
    for (size_t i = 0; i <= engine::Debug::kKeptLines; ++i) engine::Debug::Log("line " + std::to_string(i));
    const auto lines = engine::Debug::Lines();
    ASSERT_EQ(lines.size(), engine::Debug::kKeptLines);
    EXPECT_EQ(lines.front(), "line 1");
    EXPECT_EQ(lines.back(), "line " + std::to_string(engine::Debug::kKeptLines));
    engine::Debug::Clear();
}

// The log can hold what the player did: a new one is owner-only like the saved progress, whatever
// the umask; a file that is there already keeps the mode its owner gave it, and its lines.
TEST(Debug, ANewLogFileIsOwnerOnly) {
    struct Case {
        const char* name;
        mode_t existing;  // 0: none
        mode_t want;
    };
    for (const Case& c : {Case{"new", 0, 0600}, Case{"existing", 0644, 0644}}) {
        SCOPED_TRACE(c.name);
        prefs_test::TempDir tmp;
        const std::string path = tmp / "run.log";
        if (c.existing) {
            prefs_test::WriteAll(path, "old lines\n");
            // The mode is set after the file is written, because the mode at creation also depends
            // on the umask.
            ASSERT_EQ(::chmod(path.c_str(), c.existing), 0);
        }
        // With an empty umask nothing trims the mode, so 0600 has to come from the log itself. The
        // old mask is put back before the assertion, which can leave the test early.
        const mode_t before = ::umask(0);
        const Status opened = Debug::SetFile(path);
        ::umask(before);
        ASSERT_TRUE(opened) << opened.error();
        Debug::Log("a line");
        Debug::CloseFile();
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.want);
        EXPECT_EQ(prefs_test::ReadAll(path), std::string(c.existing ? "old lines\n" : "") + "a line\n");
    }
}

// Gives the permission bits alone, without the file type, or 0 when the file cannot be examined.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A full log moves to "<path>.1" and a fresh owner-only one starts; a line is never split
// between the two.
TEST(Debug, AFullLogFileMovesAsideAndStartsAgain) {
    struct Case {
        const char* name;
        size_t existing;  // bytes in the file before; 0: no file
        size_t rotateAt;
        size_t lines, lineBytes;  // each with its newline
        size_t wantOlder;         // bytes of "<path>.1"; 0: none
        size_t wantCurrent;
    };
    const size_t mb = Debug::kRotateBytes;
    // A line that would take the file past the limit moves it aside first; reaching the limit
    // exactly does not. In the megabyte case 1048 lines of 1000 bytes fit into 1048576, which
    // leaves 52 for the new file. A line of 300 bytes still goes whole into an empty file with a
    // limit of 100, and the next one moves it aside.
    const Case cases[] = {
        {"the default megabyte", 0, mb, 1100, 1000, 1048000, 52000},
        {"within the limit", 0, 100, 10, 10, 0, 100},
        {"one line past it", 0, 100, 11, 10, 100, 10},
        {"an earlier run filled it", 95, 100, 1, 10, 95, 10},
        {"a line longer than the limit", 0, 100, 2, 300, 300, 300},
    };
    ASSERT_EQ(mb, size_t(1) << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs_test::TempDir tmp;
        const std::string path = tmp / "roadhaul.log", older = path + ".1";
        // The newline counts as one of the existing bytes, so 94 letters make up the 95.
        if (c.existing) prefs_test::WriteAll(path, std::string(c.existing - 1, 'o') + "\n");
        const mode_t before = ::umask(0);
        const Status opened = Debug::SetFile(path, c.rotateAt);
        ::umask(before);
        ASSERT_TRUE(opened) << opened.error();
        for (size_t i = 0; i < c.lines; ++i) Debug::Log(std::string(c.lineBytes - 1, 'a' + char(i % 26)));
        Debug::CloseFile();
        Debug::Clear();
        EXPECT_EQ(std::filesystem::exists(older) ? std::filesystem::file_size(older) : 0, c.wantOlder);
        EXPECT_EQ(std::filesystem::file_size(path), c.wantCurrent);
        // This holds for the case with an earlier file too, since that file has moved aside and
        // the current one is new.
        EXPECT_EQ(ModeOf(path), 0600u);
        const std::string current = prefs_test::ReadAll(path);
        EXPECT_EQ(current.back(), '\n');
        EXPECT_EQ(current.size() % c.lineBytes, 0u);  // whole lines only
    }
}

TEST(Debug, AWarningReachesStandardErrorOnceWhateverTheConsole) {
    for (const bool console : {false, true}) {
        SCOPED_TRACE(console);
        Debug::Clear();
        Debug::SetConsole(console);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Debug::Warn("saved progress: the disk is full");
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        Debug::SetConsole(false);
        EXPECT_TRUE(engine::Debug::Contains("saved progress: the disk is full"));
        // Joining both streams shows a second copy on either of them, as could happen with the
        // console on.
        EXPECT_EQ(out + err, "saved progress: the disk is full\n");
    }
}
