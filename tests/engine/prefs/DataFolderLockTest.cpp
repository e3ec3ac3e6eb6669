#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/prefs/DataFolderLock.h"
#include "tests/engine/prefs/TempDir.h"

using engine::DataFolderLock;
using prefs_test::ReadAll;
using prefs_test::TempDir;
using prefs_test::WriteAll;

TEST(DataFolderLock, OneHolderAtATimeAndADeadHolderLetsGo) {
    TempDir tmp;
    const std::string dir = tmp / "data";
    {
        DataFolderLock first(dir);
        ASSERT_EQ(first.state(), DataFolderLock::State::Held);
        DataFolderLock second(dir);  // another open file, so it conflicts even in this process
        EXPECT_EQ(second.state(), DataFolderLock::State::Busy);
        EXPECT_EQ(second.holder(), std::to_string(::getpid()));
    }
    EXPECT_EQ(DataFolderLock(dir).state(), DataFolderLock::State::Held);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        DataFolderLock held(dir);
        const char c = held.state() == DataFolderLock::State::Held ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(DataFolderLock(dir).state(), DataFolderLock::State::Busy);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(DataFolderLock(dir).state(), DataFolderLock::State::Held);

    WriteAll(tmp / "file", "x");
    EXPECT_EQ(DataFolderLock(tmp / "file").state(), DataFolderLock::State::Unusable);
    EXPECT_EQ(DataFolderLock("").state(), DataFolderLock::State::Unusable);
    EXPECT_EQ(ReadAll(tmp / "file"), "x");
}
