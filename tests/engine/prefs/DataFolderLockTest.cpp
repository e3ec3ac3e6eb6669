#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/DataFolderLock.h"
#include "tests/engine/prefs/TempDir.h"

using engine::DataFolderLock;
using prefs_test::ReadAll;
using prefs_test::TempDir;
using prefs_test::WriteAll;

namespace {

const std::string kLock = "game.lock";

}  // namespace

TEST(DataFolderLock, OneHolderAtATimeAndADeadHolderLetsGo) {
    TempDir tmp;
    const std::string dir = tmp / "data";
    {
        DataFolderLock first(dir, kLock);
        ASSERT_EQ(first.state(), DataFolderLock::State::Held);
        DataFolderLock second(dir, kLock);  // another open file, so it conflicts even in this process
        EXPECT_EQ(second.state(), DataFolderLock::State::Busy);
        EXPECT_EQ(second.holder(), std::to_string(::getpid()));
    }
    EXPECT_EQ(DataFolderLock(dir, kLock).state(), DataFolderLock::State::Held);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        DataFolderLock held(dir, kLock);
        const char c = held.state() == DataFolderLock::State::Held ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(DataFolderLock(dir, kLock).state(), DataFolderLock::State::Busy);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(DataFolderLock(dir, kLock).state(), DataFolderLock::State::Held);

    WriteAll(tmp / "file", "x");
    EXPECT_EQ(DataFolderLock(tmp / "file", kLock).state(), DataFolderLock::State::Unusable);
    EXPECT_EQ(DataFolderLock("", kLock).state(), DataFolderLock::State::Unusable);
    EXPECT_EQ(ReadAll(tmp / "file"), "x");
}

TEST(DataFolderLock, TheLockFileHasTheProgramsNameAndTheHoldersId) {
    TempDir tmp;
    const std::string dir = tmp / "data";
    DataFolderLock lock(dir, kLock);
    ASSERT_EQ(lock.state(), DataFolderLock::State::Held);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{kLock});
    EXPECT_EQ(ReadAll(dir + "/" + kLock), std::to_string(::getpid()) + "\n");
}
