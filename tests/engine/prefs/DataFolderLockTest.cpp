/*
 * Checks the lock that lets one process at a time use a data folder: who gets it, what a second
 * taker learns about the holder, and which folders are turned down. Locks are taken by
 * constructing the object and let go when it is destroyed or its process dies, so scopes and
 * temporaries decide how long each one lasts. Forked children stand in where a holder has to be
 * killed or has to run as another user; they report back through a pipe or an exit code.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "engine/prefs/DataFolderLock.h"
#include "tests/engine/prefs/ChildProcess.h"
#include "tests/engine/prefs/TempDir.h"

using engine::DataFolderLock;
using prefs_test::InChild;
using prefs_test::Mode;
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
    // Both locks went with the block, so the folder is free again. This one is a temporary and is
    // let go at the end of the statement.
    EXPECT_EQ(DataFolderLock(dir, kLock).state(), DataFolderLock::State::Held);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        DataFolderLock held(dir, kLock);
        const char c = held.state() == DataFolderLock::State::Held ? 'y' : 'n';
        // Tells the parent that the lock is taken. Without waiting for this byte the parent could
        // try first and find the folder free.
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        // Stays alive with the lock until it is killed; SIGKILL runs no destructor, so what frees
        // the folder is the end of the process.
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
    // Tried only after waitpid has returned, when the child is surely gone.
    EXPECT_EQ(DataFolderLock(dir, kLock).state(), DataFolderLock::State::Held);

    WriteAll(tmp / "file", "x");
    // A plain file where the folder should be is reported as such, and its content is left alone.
    EXPECT_EQ(DataFolderLock(tmp / "file", kLock).state(), DataFolderLock::State::NoFolder);
    EXPECT_EQ(DataFolderLock("", kLock).state(), DataFolderLock::State::NoFolder);
    EXPECT_EQ(ReadAll(tmp / "file"), "x");
}

TEST(DataFolderLock, TheLockFileHasTheProgramsNameAndTheHoldersId) {
    TempDir tmp;
    const std::string dir = tmp / "data";
    DataFolderLock lock(dir, kLock);
    ASSERT_EQ(lock.state(), DataFolderLock::State::Held);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    // The lock made the folder itself, and puts nothing in it but the lock file.
    EXPECT_EQ(names, std::vector<std::string>{kLock});
    // The file ends the id with a newline, which `holder()` leaves out.
    EXPECT_EQ(ReadAll(dir + "/" + kLock), std::to_string(::getpid()) + "\n");
}

// Whatever became of the lock file, the first game holds the folder and a second one finds it
// taken. As root the games run as nobody, so that a file of another user is one they cannot open.
TEST(DataFolderLock, AnOddOrDeletedLockFileStillKeepsASecondGameOut) {
    const bool root = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* name;
        std::function<void(const std::string& file, const TempDir& tmp)> make;  // before the first game
        bool deletedWhileHeld;
        bool holderNamed;  // the second game learns the first one's process id
        bool needsRoot;
    };
    const auto nothing = [](const std::string&, const TempDir&) {};
    const Case cases[] = {
        {"left by another user",
         [](const std::string& file, const TempDir&) {
             // A stale id: the second game must name the running holder, not this 1.
             WriteAll(file, "1\n");
             ::chmod(file.c_str(), 0600);  // and root's: the game, as nobody, cannot open it
         },
         false, true, true},
        {"read-only",
         [&](const std::string& file, const TempDir&) {
             WriteAll(file, "1\n");
             ASSERT_EQ(::chmod(file.c_str(), 0400), 0);
             if (root) {
                 // Root made the file, so it is handed to the user the games run as; it is then
                 // their own file, but read-only.
                 ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
             }
         },
         false, true, false},
        {"a folder",
         [](const std::string& file, const TempDir&) { ASSERT_EQ(::mkdir(file.c_str(), 0700), 0); }, false,
         false, false},
        {"a link to another file",
         [](const std::string& file, const TempDir& tmp) {
             // The link's target must keep this content, which is checked after the games have
             // run.
             WriteAll(tmp / "elsewhere", "x");
             ASSERT_EQ(::symlink((tmp / "elsewhere").c_str(), file.c_str()), 0);
         },
         false, true, false},
        {"a link to nothing",
         [](const std::string& file, const TempDir& tmp) {
             // The target must not come into being through the link; that too is checked at the
             // end.
             ASSERT_EQ(::symlink((tmp / "nowhere").c_str(), file.c_str()), 0);
         },
         false, true, false},
        {"deleted while a game holds it", nothing, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) {
            std::cout << "not tried, it needs root to make a file of another user: " << c.name << std::endl;
            continue;
        }
        TempDir tmp;
        const std::string dir = tmp / "data", file = dir + "/" + kLock;
        ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
        if (root) {
            // Lets nobody pass through the temporary folder to reach the data folder, without
            // being able to list it.
            ASSERT_EQ(::chmod(tmp.path().c_str(), 0711), 0);
            ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
        }
        // Runs before the child gives up root, so it can still make root's files. A failed ASSERT
        // in it leaves only the lambda, not the test.
        c.make(file, tmp);
        // In a child because giving up root cannot be taken back. The exit code says which check
        // failed, since a gtest failure recorded in the child would not reach the parent.
        const int code = InChild([&] {
            // The group goes first: once the user id is changed, the process may no longer change
            // its group.
            if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 77;
            DataFolderLock first(dir, kLock);
            if (first.state() != DataFolderLock::State::Held) return 1;
            if (c.deletedWhileHeld && ::unlink(file.c_str()) != 0) return 2;
            DataFolderLock second(dir, kLock);
            if (second.state() != DataFolderLock::State::Busy) return 3;
            // Both locks live in the child, so the holder's id is the child's own.
            if (second.holder() != (c.holderNamed ? std::to_string(::getpid()) : "")) return 4;
            return 0;
        });
        if (code == 77) GTEST_SKIP() << "running as root and cannot become an ordinary user";
        EXPECT_EQ(code, 0) << "1 first not held, 2 not deleted, 3 second not kept out, 4 holder";
        EXPECT_FALSE(std::filesystem::exists(tmp / "nowhere"));
        if (std::filesystem::exists(tmp / "elsewhere")) {
            EXPECT_EQ(ReadAll(tmp / "elsewhere"), "x");
        }
    }
}

// Anyone who can write to the folder could plant a progress file in it: a folder the lock makes is
// owner-only whatever the umask, and one it finds open to others is refused, its mode untouched.
TEST(DataFolderLock, TheFolderIsTheOwnersOnly) {
    struct Case {
        const char* name;
        mode_t existing;  // 0: the lock makes the folder and its parent
        mode_t umask;
        DataFolderLock::State want;
    };
    // What decides is the write bit for others: 0770 and 0755 lack it, 0703 has it. Under umask
    // 277 a plain mkdir with 0700 would give 0500, so the lock has to see to the mode itself.
    const Case cases[] = {
        {"made under umask 022", 0, 022, DataFolderLock::State::Held},
        {"made under umask 000", 0, 0, DataFolderLock::State::Held},
        {"made under umask 277", 0, 0277, DataFolderLock::State::Held},
        {"found owner-only", 0700, 022, DataFolderLock::State::Held},
        {"found readable by all", 0755, 022, DataFolderLock::State::Held},
        {"found writable by its group", 0770, 022, DataFolderLock::State::Held},  // most often the user's own
        {"found writable by all", 0777, 022, DataFolderLock::State::Refused},
        {"found writable by all, sticky", 01777, 022, DataFolderLock::State::Refused},
        {"found writable by others only", 0703, 022, DataFolderLock::State::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const std::string parent = tmp / "parent", dir = parent + "/data";
        if (c.existing) {
            ASSERT_EQ(::mkdir(parent.c_str(), 0700), 0);
            ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
            // mkdir's mode is cut by the umask, so the exact mode is set afterwards.
            ASSERT_EQ(::chmod(dir.c_str(), c.existing), 0);
        }
        // The umask belongs to the whole process, so it is changed only while the lock is taken.
        const mode_t before = ::umask(c.umask);
        DataFolderLock lock(dir, kLock);
        ::umask(before);
        EXPECT_EQ(lock.state(), c.want);
        EXPECT_EQ(Mode(dir), c.existing ? c.existing : 0700);
        EXPECT_EQ(Mode(parent), 0700u);
        if (c.want == DataFolderLock::State::Refused) {
            EXPECT_EQ(lock.problem(), "the data folder " + dir +
                                          " can be written by other users; make it yours only (chmod 700 " +
                                          dir + ")");
            // A refused folder gets no lock file either.
            EXPECT_FALSE(std::filesystem::exists(dir + "/" + kLock));
        }
    }
}
