#include <gtest/gtest.h>
#include <sys/stat.h>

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
// the umask; a file that is there already keeps the mode its owner gave it.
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
            ASSERT_EQ(::chmod(path.c_str(), c.existing), 0);
        }
        const mode_t before = ::umask(0);
        const Status opened = Debug::SetFile(path);
        ::umask(before);
        ASSERT_TRUE(opened) << opened.error();
        Debug::Log("a line");
        Debug::CloseFile();
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.want);
        EXPECT_EQ(prefs_test::ReadAll(path), "a line\n");
    }
}
