// The game meets bad input from outside: what the player's machine holds (store, data folder),
// what QA hands it (scenario files, the command line) and what the designers ship (content).
// Each must end in a clear message, and saved progress must come through untouched.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "engine/prefs/SqliteStore.h"
#include "game/rewards/RewardsContent.h"
#include "tests/engine/prefs/SmallDisk.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/reliability/Run.h"

using engine::KeyValueStore;
using engine::SqliteStore;
using prefs_test::ReadAll;
using prefs_test::SmallDisk;
using prefs_test::TempDir;
using prefs_test::WriteAll;
using reliability::Lines;
using reliability::RunGame;
namespace fs = std::filesystem;

namespace {

// Runs the real game headless as a separate process on throwaway folders and judges it by its exit
// code, its two output streams and what the data folder holds afterwards. The exit codes tell the
// outcomes apart: 0 played, 1 content it cannot run without, 2 a bad option or scenario, 3 a data
// folder it refuses. SaveLevel puts progress in place before a run and Saved reads it back from
// disk later, so a test can tell kept values from lost ones. Scenario scripts check values from
// inside the run as well.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The name is fixed, so a second call with the same folder overwrites the first script. Call it
// again only when the run using the earlier text is over.
std::string WriteScenario(const TempDir& tmp, const std::string& text) {
    const std::string path = tmp / "run.scn";
    WriteAll(path, text);
    return path;
}

// The store is let go at the end of the function, before a game is started on the folder. A failed
// ASSERT here leaves only this helper, and the test itself goes on.
void SaveLevel(const std::string& dir, int level) {
    auto s = SqliteStore::Open(dir);
    ASSERT_TRUE(s->Set("Level", level));
    ASSERT_TRUE(s->Set("Velmora0", 1));
}

// Opens the store anew for each call, so the answer is what is on disk now. A key without a value
// gives an empty optional, which equals no Value.
std::optional<KeyValueStore::Value> Saved(const std::string& dir, const std::string& key) {
    return SqliteStore::Open(dir)->Get(key);
}

}  // namespace

// Also when the lock file is gone: the first game holds the folder, not only the file.
TEST(BadInput, ASecondGameOnTheSameFolderIsRefusedAndTheFirstKeepsItsProgress) {
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "lock file deleted" : "lock file in place");
        TempDir tmp;
        const std::string dir = tmp / "data";
        // the first game writes a value, then plays on until it is killed
        const std::string script = WriteScenario(tmp, "set-pref-int Level 7\nframes 1\nframes 2000000000\n");
        // Started by hand and not through RunGame, because the first game has to run beside the
        // second and its process number is needed for the message and the kill.
        const pid_t first = ::fork();
        // If the program cannot be started, the child leaves through _exit. An ordinary return
        // would carry on as a second copy of the test and remove the shared folder on its way out.
        if (first == 0) {
            ::execl(ROADHAUL_EXE, ROADHAUL_EXE, "--headless", "--fixed-dt", "0.1", "--data-dir", dir.c_str(),
                    "--script", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        bool written = false;
        // Polls for up to 500 times 10 ms, about five seconds, and stops as soon as the value can
        // be read.
        for (int i = 0; i < 500 && !written; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Looks for the file first, so that the test opens the store only after the game has
            // made it.
            written = fs::exists(dir + "/" + SqliteStore::kFileName) &&
                      Saved(dir, "Level") == KeyValueStore::Value(7);
        }
        ASSERT_TRUE(written);
        if (deleted) {
            // With the file gone, a newcomer could make and lock a fresh one, so the hold on the
            // folder itself has to stop it.
            ASSERT_TRUE(fs::remove(dir + "/roadhaul.lock"));
        }

        const auto second = RunGame({"--headless", "--frames", "10", "--data-dir", dir});
        EXPECT_EQ(second.code, 3);
        // Without the lock file the message has no process number to give, so that part drops out.
        const std::string process = deleted ? "" : " (process " + std::to_string(first) + ")";
        EXPECT_EQ(Lines(second.err), std::vector<std::string>{"roadhaul: the data folder " + dir +
                                                              " is in use by another roadhaul" + process +
                                                              "; close it first or pass another --data-dir"})
            << second.both();

        ::kill(first, SIGKILL);
        ::waitpid(first, nullptr, 0);
        // The kill gave the first game no chance to tidy up, and waitpid made sure it was gone. A
        // new game must still get the folder at once and find the 7.
        const auto third = RunGame({"--headless", "--data-dir", dir, "--script",
                                    WriteScenario(tmp, "expect-pref-int Level 7\nframes 1\n")});
        EXPECT_EQ(third.code, 0) << third.both();
    }
}

TEST(BadInput, ADataFolderOthersCanWriteIsRefusedByName) {
    TempDir tmp;
    const std::string dir = tmp / "shared";
    fs::create_directory(dir);
    // Opens the folder to everyone, mode 0777, which is the state the game has to notice.
    fs::permissions(dir, fs::perms::all);
    const auto r = RunGame({"--headless", "--frames", "1", "--data-dir", dir});
    EXPECT_EQ(r.code, 3) << r.both();
    EXPECT_EQ(Lines(r.err), std::vector<std::string>{"roadhaul: the data folder " + dir +
                                                     " can be written by other users; make it yours only "
                                                     "(chmod 700 " +
                                                     dir + ") or pass another --data-dir"});
    EXPECT_TRUE(fs::is_empty(dir));
    // The message tells the player which command to use; the game must not change the permissions
    // by itself.
    EXPECT_EQ(fs::status(dir).permissions(), fs::perms::all);
}

// Each bad value is one line on standard error; the exit code says whether the game refused to
// start (2) or played on (0).
TEST(BadInput, EveryCommandLineErrorIsOneLineOnStandardError) {
    struct Case {
        std::vector<std::string> args;
        std::string line;  // what the line starts with
        int code;
    };
    TempDir tmp;
    // scenarios that are no files to read: one that would wait for a writer, one of a single
    // endless line
    const std::string pipe = tmp / "pipe.scn", huge = tmp / "huge.scn";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // 5 << 20 is 5 MiB, over the 4 MB limit, without a line break anywhere.
    WriteAll(huge, std::string(5 << 20, 'w'));
    // Several values sit just past a limit or a type. 4294967296 is one more than 32 bits hold,
    // and the 20-digit frame count is beyond 64 bits. The window width 4294968576 is 2^32 + 1280,
    // so cutting it to 32 bits would turn it into a proper 1280 and hide the error.
    const Case cases[] = {
        {{"--fps", "5"}, "--fps: expected a whole number from 10 to 480, found 5", 2},
        {{"--fps", "100000"}, "--fps: expected a whole number from 10 to 480, found 100000", 2},
        {{"--fps", "fast"}, "--fps: expected a whole number from 10 to 480, found fast", 2},
        {{"--fps"}, "--fps needs a value", 2},
        {{"--fixed-dt", "0"}, "--fixed-dt: expected a number from 0.001 to 0.1, found 0", 2},
        {{"--fixed-dt", "-0.01"}, "--fixed-dt: expected a number from 0.001 to 0.1, found -0.01", 2},
        {{"--fixed-dt", "nan"}, "--fixed-dt: expected a number from 0.001 to 0.1, found nan", 2},
        {{"--fixed-dt", "inf"}, "--fixed-dt: expected a number from 0.001 to 0.1, found inf", 2},
        {{"--frames", "-1"}, "--frames: expected a whole number from 0 to 1099511627776, found -1", 2},
        {{"--frames", "99999999999999999999"},
         "--frames: expected a whole number from 0 to 1099511627776, found 99999999999999999999",
         2},
        {{"--seconds", "nan"}, "--seconds: expected a number from 0 to 10000000, found nan", 2},
        {{"--seconds", "-3"}, "--seconds: expected a number from 0 to 10000000, found -3", 2},
        {{"--seconds", "1e300"}, "--seconds: expected a number from 0 to 10000000, found 1e300", 2},
        {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 4294967295, found -1", 2},
        {{"--seed", "4294967296"},
         "--seed: expected a whole number from 0 to 4294967295, found 4294967296",
         2},
        {{"--pace", "fast"}, "--pace: expected real, max or a speed-up from 1 to 1000, found fast", 2},
        {{"--pace", "0.5"}, "--pace: expected real, max or a speed-up from 1 to 1000, found 0.5", 2},
        {{"--script", "/nonexistent/run.scn"}, "--script: File does not exist: /nonexistent/run.scn", 2},
        {{"--script", "/dev/zero"}, "scenario /dev/zero is not a regular file", 2},
        {{"--script", pipe}, "scenario " + pipe + " is not a regular file", 2},
        {{"--script", huge}, "scenario " + huge + " is larger than 4 MB", 2},
        {{"--data-dir="}, "--data-dir needs a value", 2},
        {{"--no-such-option"},
         "--no-such-option is not an option of roadhaul (roadhaul --help lists them)",
         2},
        {{"level.scn"}, "level.scn is not an option of roadhaul (roadhaul --help lists them)", 2},
        {{"--headless=maybe"}, "--headless takes no value", 2},
        {{"--ads", "fill=2"}, "--ads: ad policy fill must be between 0 and 1", 2},
        {{"--ads", "watch=31"}, "--ads: ad policy watch must be between 0 and 30 seconds", 2},
        {{"--ads", "online"}, "--ads: ad policy setting without a value: online", 2},
        {{"--ads", "fill=0.5,fill=0.6"}, "--ads: ad policy setting given twice: fill", 2},
        {{"--levels", "3"}, "--levels needs --autoplay", 2},
        {{"--autoplay", "--levels", "0-99"},
         "--levels: expected levels from 1 to 15, first to last, found \"0-99\"",
         2},
        {{"--autoplay", "--levels", "x"}, "--levels: expected levels as A-B or N, found \"x\"", 2},
        {{"--window", "foo"}, "--window: expected a size like 1280x720, found foo", 2},
        {{"--window", "100x50"}, "--window: expected a size like 1280x720, found 100x50", 2},
        {{"--window", "4294968576x720"}, "--window: expected a size like 1280x720, found 4294968576x720", 2},
        {{"--locale", "zz_ZZ"}, "locale \"zz_ZZ\" is unknown; using en_US", 0},
        {{"--locale", "de_XX"}, "locale \"de_XX\" is unknown; using de", 0},
        {{"--locale", "en_US_JUNK"}, "locale \"en_US_JUNK\" is unknown; using en_US", 0},
        {{"--log", "/nonexistent/roadhaul.log"},
         "log file /nonexistent/roadhaul.log cannot be opened; logging to the console only",
         0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A folder for each case, data-1, data-2 and so on, so a progress file left by one case
        // cannot be taken for another's.
        const std::string data = tmp / ("data-" + std::to_string(++n));
        std::vector<std::string> args = {"--headless", "--frames", "1"};
        // The case with the empty folder name has to stand alone; a good --data-dir beside it
        // would mix two values of the same option.
        if (c.args[0] != "--data-dir=") args.insert(args.end(), {"--data-dir", data});
        // The case's own arguments come last. With "--frames -1" the option is there twice, and
        // the bad value must be reported although a good one came first.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = RunGame(args);
        EXPECT_EQ(r.code, c.code) << r.both();
        const auto lines = Lines(r.err);
        // Stops here when the count is wrong, since the next check reads the first line.
        ASSERT_EQ(lines.size(), 1u) << r.err;
        // Finding the text at position 0 means the line starts with it, so wording after that
        // point is free to change.
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
        EXPECT_FALSE(Has(r.out, c.line)) << r.out;
        // The cases that play on do open their store, so the missing file is asked for only after
        // a refusal.
        if (c.code != 0) {
            EXPECT_FALSE(fs::exists(data + "/progress.db"));  // refused before anything was opened
        }
    }
}

TEST(BadInput, AStoreThatCannotBeUsedIsNamedAndItsBytesAreKept) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir)> damage;
        const char* message;
        bool movedAside;
    };
    const std::string db = SqliteStore::kFileName;
    // Writes 40 values of 1500 bytes, about 60000 in all, so that cutting the file in half takes
    // away real data. The inner block closes the store first; cutting it while open would leave
    // the store free to write to it again.
    const auto truncate = [&](const std::string& dir) {
        {
            auto s = SqliteStore::Open(dir);
            for (int i = 0; i < 40; ++i)
                ASSERT_TRUE(s->Set("key" + std::to_string(i), std::string(1500, 'k')));
        }
        const std::string path = dir + "/" + db;
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(fs::file_size(path) / 2)), 0);
    };
    // Three kinds of damage: no database at all, an empty file and one that breaks off. SQLite
    // takes an empty file for a new database without an error, so the game has to notice that case
    // by itself.
    const Case cases[] = {
        {"garbage", [&](const std::string& d) { WriteAll(d + "/" + db, std::string(3000, '?')); },
         "could not be read", true},
        {"zero-length", [&](const std::string& d) { WriteAll(d + "/" + db, ""); },
         "could not be read (the file is empty)", true},
        {"truncated", truncate, "could not be read", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const std::string dir = tmp / "data";
        fs::create_directories(dir);
        c.damage(dir);
        // Read after the damage and before the run, as these are the bytes that must be found
        // again in the moved file.
        const std::string before = ReadAll(dir + "/" + db);
        // The script writes and reads a value, so the run must also end up with a store that
        // works.
        const auto r =
            RunGame({"--headless", "--data-dir", dir, "--script",
                     WriteScenario(tmp, "set-pref-int Cash 5\nframes 5\nexpect-pref-int Cash 5\n")});
        EXPECT_EQ(r.code, 0) << r.both();
        EXPECT_TRUE(Has(r.out, "saved progress: " + dir + "/" + db + " " + c.message)) << r.both();
        EXPECT_TRUE(Has(r.out, "moved it to progress.db.corrupt-")) << r.both();
        std::string moved;
        // The name goes on after "corrupt-", so the file is found by its start. Names ending in
        // -wal and -shm are skipped: these are SQLite's side files, not the database.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("progress.db.corrupt-") &&
                !e.path().filename().string().ends_with("-wal") &&
                !e.path().filename().string().ends_with("-shm"))
                moved = e.path();
        ASSERT_FALSE(moved.empty());
        // Byte for byte the same, so that whatever can still be rescued from the file is there.
        EXPECT_EQ(ReadAll(moved), before);
        EXPECT_EQ(Saved(dir, "Cash"), KeyValueStore::Value(5));  // the new file took the run's values
    }
}

TEST(BadInput, ALockedStoreIsStillReadAndAFileForAFolderPlaysInMemory) {
    TempDir tmp;
    const std::string dir = tmp / "data";
    SaveLevel(dir, 6);
    // Used for the locked run and again for the last one, and it begins by expecting 6. If the
    // locked run let its 9 reach the disk, the last run would fail on its first line.
    const std::string script = WriteScenario(
        tmp, "expect-pref-int Level 6\nset-pref-int Level 9\nframes 5\nexpect-pref-int Level 9\n");

    // another program holds the file exclusively, past the store's busy timeout: the saved values
    // are read all the same, and the writes wait for the lock
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/" + SqliteStore::kFileName).c_str(), &other), SQLITE_OK);
    // The update sets each value to itself: it changes no data but makes this connection a writer
    // whose lock lasts until the rollback.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value;",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    auto r = RunGame({"--headless", "--data-dir", dir, "--script", script});
    EXPECT_EQ(r.code, 0) << r.both();
    // The message gives the key, the file and SQLite's own reason, so the player can tell a lock
    // from a broken file.
    EXPECT_TRUE(Has(r.out, "saved progress: \"Level\" could not be written to " + dir + "/" +
                               SqliteStore::kFileName + " (database is locked)"))
        << r.both();
    // That wording belongs to playing in memory. A locked store is still in use, so it must not be
    // announced here.
    EXPECT_FALSE(Has(r.out, "kept for this run only")) << r.both();
    // The lock has to be gone before Saved opens the same file below.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Still 6: the 9 was seen by the run that set it, but the lock lasted longer than the game.
    EXPECT_EQ(Saved(dir, "Level"), KeyValueStore::Value(6));

    // a file where the folder should be: played in memory, the file untouched
    WriteAll(tmp / "plain", "not a folder");
    // This script has no expectation before its write, because in memory there is no saved level
    // to find.
    r = RunGame({"--headless", "--data-dir", tmp / "plain", "--script",
                 WriteScenario(tmp, "set-pref-int Level 9\nframes 5\nexpect-pref-int Level 9\n")});
    EXPECT_EQ(r.code, 0) << r.both();
    EXPECT_TRUE(Has(r.out, "saved progress: the data folder " + tmp / "plain" +
                               " cannot be created (it is not a folder); changes are kept for this run only"))
        << r.both();
    EXPECT_EQ(ReadAll(tmp / "plain"), "not a folder");

    // the ordinary run after all that still finds the saved level
    r = RunGame({"--headless", "--data-dir", dir, "--script", script});
    EXPECT_EQ(r.code, 0) << r.both();
}

// The store's log grows with each commit until it is copied into the file, and a failed commit
// never copies it: on a small disk it must not take the room the changes themselves need.
TEST(BadInput, ASmallDiskKeepsEveryChangeOfAFifteenLevelRun) {
    struct Case {
        int kilobytes;
        size_t leave;  // bytes left free by a filler; 0: no filler
    };
    // Asks for fifteen completed and none failed, and captures the balance so that it can be
    // compared with the store.
    const std::regex done(R"(autoplay done: completed=15 failed=0 balance=(\d+))");
    // A roomy disk, the same one with only 56 KB left, and one of 64 KB in all. The last two are
    // tight in different ways: one is nearly full from the start, the other is small as a whole.
    for (const Case& c : {Case{256, 0}, Case{256, 56 * 1024}, Case{64, 0}}) {
        SCOPED_TRACE(std::to_string(c.kilobytes) + " KB, " + std::to_string(c.leave) + " bytes left");
        SmallDisk disk(c.kilobytes);
        // Making a small disk may not be possible on this machine. The skip leaves the whole test,
        // not only this case.
        if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
        // The filler goes in before the game starts, so the store is created in the tight space
        // and not only grown in it.
        if (c.leave > 0) disk.Fill(c.leave);
        const std::string dir = disk / "data";
        const auto r =
            RunGame({"--headless", "--autoplay", "--verbose", "--levels", "1-15", "--data-dir", dir});
        EXPECT_EQ(r.code, 0) << r.both();
        // The store's complaints begin with these words, so their absence means that no write was
        // reported as failed.
        EXPECT_FALSE(Has(r.out, "saved progress")) << r.out;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, done)) << r.out;
        // The balance the run printed must be the one on disk. With "balance=1234" the store has
        // to hold 1234, which fails if the last change was lost.
        EXPECT_EQ(Saved(dir, "TotalCash"), KeyValueStore::Value(std::stoi(m[1])));
        // Finishing level n unlocks n + 1, so after level 15 the value is 16.
        EXPECT_EQ(Saved(dir, "UnlockedMission"), KeyValueStore::Value(16));
    }
}

// Root reads and writes through permissions, so there the read-only cases are the store's own test.
TEST(BadInput, AReadOnlyStoreFileKeepsItsValuesReadable) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
    TempDir tmp;
    const std::string dir = tmp / "data";
    SaveLevel(dir, 4);
    // Mode 0400 lets the owner read and nobody write. It goes back to 0600 after the run, before
    // Saved opens the file.
    ASSERT_EQ(::chmod((dir + "/" + SqliteStore::kFileName).c_str(), 0400), 0);
    const auto r = RunGame({"--headless", "--data-dir", dir, "--script",
                            WriteScenario(tmp, "expect-pref-int Level 4\nset-pref-int Level 5\nframes 1\n")});
    ::chmod((dir + "/" + SqliteStore::kFileName).c_str(), 0600);
    EXPECT_EQ(r.code, 0) << r.both();
    EXPECT_TRUE(Has(r.out, "cannot be written")) << r.both();
    // The run tried to write 5, so a 4 shows that the refused write left the old value whole.
    EXPECT_EQ(Saved(dir, "Level"), KeyValueStore::Value(4));
}

TEST(BadInput, MalformedScenarioFilesNameTheLineAndRunNothing) {
    struct Case {
        // A std::string and not a C string, because one case holds a zero byte. Its length of 19
        // is given by hand; without it the text would end at that byte and the bad part would
        // never reach the file.
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\nteleport \"Finish\"\n", "scenario line 2: unknown command \"teleport\""},
        {"\xEF\xBB\xBF"
         "frames 1\nteleport \"Finish\"\n",
         "scenario line 2: unknown command \"teleport\""},
        {"frames 1\n\n# note\nwait soon\n", "scenario line 4: wait: expected a number, found \"soon\""},
        {"frames 0x10\n", "scenario line 1: frames: expected a whole number, found \"0x10\""},
        {"wait 1e400\n", "scenario line 1: wait: expected a number, found \"1e400\""},
        {"wait nan\n", "scenario line 1: wait: expected a number, found \"nan\""},
        {"wait -1\n", "scenario line 1: wait: expected seconds from 0 to 1000000, found -1"},
        {"set-pref-int Level 2147483648\n", "scenario line 1: set-pref-int: expected a whole number"},
        {"expect-text \"Time's UP ! \n", "scenario line 1: unterminated quote"},
        {"click \"OK\\\n", "scenario line 1: unterminated escape at the end of the line"},
        {"click OK\"\n", "scenario line 1: a quote inside a word"},
        {std::string("frames 1\nframes\0 1\n", 19), "scenario line 2:"},
        {"set-pref-int Level 5\nframes 1\nexpect-pref-int Level\n",
         "scenario line 3: expect-pref-int takes 2 arguments"},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        const auto r =
            RunGame({"--headless", "--data-dir", tmp / "data", "--script", WriteScenario(tmp, c.text)});
        EXPECT_EQ(r.code, 2) << c.text << r.both();
        EXPECT_TRUE(Has(r.out, c.message)) << r.both();  // the runner's lines stay on standard output
        EXPECT_FALSE(fs::exists(tmp / "data/progress.db")) << c.text;  // nothing ran, nothing was written
    }
}

// A broken content file is named, and the saved progress comes through: the game refuses to start
// without its trucks (or levels) and plays on without its daily rewards.
TEST(BadInput, BrokenContentFilesAreNamedAndTheSavedProgressIsKept) {
    using nlohmann::json;
    // Edits of the shipped files, so each case breaks one thing whatever else the files hold.
    using Edit = std::function<std::string(json)>;
    // Ignores the shipped document and puts the given text in its place, for files that are broken
    // as a whole.
    const auto text = [](std::string t) -> Edit { return [t](json) { return t; }; };
    // Changes one key in the first entry of the list. The document comes in by value, so the edit
    // works on a copy. The lambda keeps the two pointers, not the text, so pass string literals.
    const auto set = [](const char* list, const char* key, json value) -> Edit {
        return [=](json doc) {
            doc[list][0][key] = value;
            return doc.dump();
        };
    };
    const auto drop = [](const char* list, const char* key) -> Edit {
        return [=](json doc) {
            doc[list][0].erase(key);
            return doc.dump();
        };
    };
    // a number JSON can write but not hold
    const auto huge = [](const char* list, const char* key) -> Edit {
        // A double ends near 1.8e308, so the json value cannot hold -1e400. A nine-digit marker is
        // written first and swapped in the finished text. The first match is replaced, so the
        // marker must not occur earlier in the file.
        return [=](json doc) {
            doc[list][0][key] = 123456789;
            std::string t = doc.dump();
            return t.replace(t.find("123456789"), 9, "-1e400");
        };
    };
    // Files that are no JSON text to read, in place of the shipped one.
    using Make = std::function<void(const fs::path&)>;
    const Make folder = [](const fs::path& p) { fs::create_directory(p); };
    // Reading a pipe that nobody writes to would wait without end, so the loader has to look at
    // the kind of file before it opens it.
    const Make pipe = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
    // Blank space only, 5 MiB of it: the size has to be reported, not the lack of JSON inside.
    const Make oversized = [](const fs::path& p) { WriteAll(p, std::string(5 << 20, ' ')); };
    // a road of 37000 km, round and round a square of 200 km
    const Edit endlessRoad = [](json doc) {
        json points = json::array();
        const double corners[4][2] = {{-1e5, -1e5}, {1e5, -1e5}, {1e5, 1e5}, {-1e5, 1e5}};
        // 186 points make 185 legs of 200 km, which is 37000 km. The remainder by 4 goes round the
        // corners 0, 1, 2, 3 and back to 0.
        for (int i = 0; i < 186; ++i) points.push_back({corners[i % 4][0], 0, corners[i % 4][1]});
        doc["levels"][0]["road"]["points"] = points;
        return doc.dump();
    };
    // A case uses either its edit or its make. An empty make, the default, means that the edit
    // applies, so the cases with a make leave their edit empty.
    struct Case {
        const char* file;
        Edit edit;
        const char* problem;
        Make make = {};  // instead of the edit
    };
    // The two sizes of number fail at different stages: 1e300 is valid JSON and is turned down by
    // the check of the field, while -1e400 already stops the parser. The bytes FF FE cannot begin
    // a UTF-8 text, so they count as invalid JSON as well.
    const Case cases[] = {
        {"trucks.json", text("{\"trucks\": ["), "not valid JSON"},
        {"trucks.json", text(""), "not valid JSON"},
        {"trucks.json", text("{\"trucks\": {\"name\": \"A\"}}"), "expected a \"trucks\" list"},
        {"trucks.json", set("trucks", "engineForce", "strong"), "\"engineForce\" must be a number"},
        {"trucks.json", set("trucks", "engineForce", 1e300), "\"engineForce\" is too large"},
        {"trucks.json", drop("trucks", "mass"), "\"mass\" is missing"},
        {"trucks.json", huge("trucks", "mass"), "not valid JSON"},
        {"trucks.json", {}, "is not a regular file", pipe},
        {"levels.json", {}, "is a folder, not a file", folder},
        {"levels.json", {}, "is larger than 4 MB", oversized},
        {"levels.json", endlessRoad, "m long, more than the 20000 m a level may have"},
        {"rewards.json", text("{\"days\": [{]}"), "not valid JSON"},
        {"rewards.json", text("\xff\xfe{}"), "not valid JSON"},
        {"rewards.json", set("days", "type", 1), "\"type\" must be"},
        {"rewards.json", drop("days", "value"), "\"value\" is missing"},
        {"rewards.json", set("days", "value", 1e99), "must be a whole number"},
        {"rewards.json", huge("days", "value"), "not valid JSON"},
        {"rewards.json", {}, "is not a regular file", pipe},
        {"rewards.json", {}, "is a folder, not a file", folder},
    };
    // Clicks Daily Rewards so that the game has a reason to read the rewards file, then goes on to
    // the truck selection to show that play continues after it.
    const std::string script =
        "set-pref-int GDPRShown 1\nwait-scene \"Main Menu\" 10\nframes 2\nclick \"Daily Rewards\"\nframes "
        "30\n"
        "call MainMenue.PlayButton\nwait-scene \"Truck Selection\" 10\nframes 30\n";
    for (const Case& c : cases) {
        TempDir tmp;
        const fs::path content = tmp / "content";
        // Each case breaks its own copy of the whole content folder, so the shipped files stay as
        // they are and the other files of the case are good.
        fs::copy(game::ContentDir(), content, fs::copy_options::recursive);
        std::string broken;
        if (c.make) {
            // The old file has to go first, as neither a folder nor a pipe can be made under a
            // name that is taken.
            fs::remove(content / c.file);
            c.make(content / c.file);
        } else {
            // Parses the copied file and hands it to the edit, so a case keeps working when the
            // shipped figures change.
            broken = c.edit(json::parse(ReadAll(content / c.file)));
            WriteAll(content / c.file, broken);
        }
        // Cut to 200 characters, because a whole content file would bury the failure message. For
        // cases with a make this part is empty.
        SCOPED_TRACE(std::string(c.file) + ": " + c.problem + ": " + broken.substr(0, 200));
        const std::string data = tmp / "data";
        SaveLevel(data, 4);
        // The environment variable points the game at the broken copy. The path is quoted for the
        // shell that starts the run.
        const auto r =
            RunGame({"--headless", "--seed", "1", "--data-dir", data, "--script", WriteScenario(tmp, script)},
                    "ROADHAUL_CONTENT_DIR=" + reliability::ShellQuote(content));
        EXPECT_FALSE(Has(r.both(), "exception in")) << r.both();
        const std::string named = (content / c.file).string() + ": ";
        // Counts the lines that hold both the file's path and the problem. Two separate lines with
        // one half each do not count, so a message has to be complete by itself.
        auto naming = [&](const std::string& text) {
            size_t count = 0;
            for (const std::string& line : Lines(text)) count += Has(line, named) && Has(line, c.problem);
            return count;
        };
        if (std::string(c.file) != "rewards.json") {
            // the game cannot run without its trucks and levels: it refuses to start, with one line of error
            EXPECT_EQ(r.code, 1) << r.both();
            // First one line in all, then that this line is the right one: together they rule out
            // follow-up errors after the real one.
            EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
            EXPECT_EQ(naming(r.err), 1u) << r.both();
        } else {
            // the calendar is not needed to play: the game plays on, with one log line
            EXPECT_EQ(r.code, 0) << r.both();
            // A missing calendar is no reason to complain on standard error; the message belongs
            // in the log on standard output.
            EXPECT_EQ(r.err, "");
            if (Has(r.out, named)) {
                EXPECT_EQ(naming(r.out), 1u) << r.out;
            } else {
                // played without opening the calendar: the loader's message is what it would log
                const auto loaded = game::LoadRewardsContent(content / c.file);
                ASSERT_FALSE(loaded);
                EXPECT_TRUE(Has(loaded.error(), named) && Has(loaded.error(), c.problem)) << loaded.error();
            }
        }
        // Holds for both outcomes, the refused start and the run that played on.
        EXPECT_EQ(Saved(data, "Level"), KeyValueStore::Value(4));
    }
}

// A headless run has nobody at a screen: a button that opens an address only logs it, and the
// desktop's opener (here a stand-in that notes each call) never runs.
TEST(HeadlessRun, AnAddressGoesToTheLogAndNoBrowserOpens) {
    TempDir tmp;
    const std::string bin = tmp / "bin", calls = tmp / "opened";
    fs::create_directories(bin);
    // Notes its argument in a file that exists only once the script has run, so the file's mere
    // presence tells that the opener was called.
    WriteAll(bin + "/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + calls + "'\n");
    // A file without the right to execute would be passed over in the search of PATH, and the test
    // would then prove nothing.
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    const std::string script =
        "set-pref-int GDPRShown 1\nwait-scene \"Main Menu\" 10\nframes 2\nclick \"Rate Us\"\nframes 2\n"
        "expect-log \"OpenURL: headless run, not opened: https://roadhaul.example/rate\"\n";
    const char* path = std::getenv("PATH");
    const auto r = RunGame({"--headless", "--data-dir", tmp / "data", "--script", WriteScenario(tmp, script)},
                           "PATH=" + reliability::ShellQuote(bin + ":" + (path ? path : "/usr/bin:/bin")));
    EXPECT_EQ(r.code, 0) << r.both();
    std::this_thread::sleep_for(
        std::chrono::milliseconds(200));  // an opener started would have written by now
    EXPECT_FALSE(fs::exists(calls)) << ReadAll(calls);
}
