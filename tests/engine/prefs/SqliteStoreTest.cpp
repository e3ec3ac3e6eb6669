/*
 * Tests the SQLite-backed store on real files: values are written, the store is closed or its
 * process killed, and a fresh store on the same folder must hold the same contents. Faults are
 * made for real, with SIGKILL in a child, a second SQLite connection holding a lock, a tiny disk,
 * too few descriptors or read-only modes. The Debug log is shared by the whole process, so a test
 * clears it just before the steps whose lines it counts. Steps that would change the test process
 * itself run in a child, which answers with an exit code that the parent checks.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/prefs/SqliteStore.h"
#include "tests/engine/prefs/ChildProcess.h"
#include "tests/engine/prefs/KillingStore.h"
#include "tests/engine/prefs/SmallDisk.h"
#include "tests/engine/prefs/TempDir.h"

using engine::Debug;
using engine::KeyValueStore;
using engine::SqliteStore;
using prefs_test::InChild;
using prefs_test::Mode;
using prefs_test::ReadAll;
using prefs_test::SmallDisk;
using prefs_test::TempDir;
using prefs_test::WriteAll;
using prefs_test::WriteThenKill;
using Value = KeyValueStore::Value;
using Values = std::map<std::string, Value>;

namespace {

// Takes a snapshot through Keys and Get, so it also holds changes the store has kept but not yet
// written. Every key that Keys lists must have a value, as the optional is dereferenced unchecked.
// The map makes comparisons independent of the order of the keys.
Values Contents(const KeyValueStore& s) {
    Values out;
    for (const auto& k : s.Keys()) out[k] = *s.Get(k);
    return out;
}

// Sorted, because a directory iterator gives names in no fixed order and callers compare whole
// lists.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes values of 1500 bytes, so a count of 40 gives about 60000 bytes, enough to spread over
// many database pages. A failed ASSERT leaves only this helper, not the test that called it.
void Fill(KeyValueStore& s, int count) {
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(s.Set("key" + std::to_string(i), std::string(1500, static_cast<char>('a' + i % 26))));
}

// The store is closed on return, so callers can lock, block or copy the file with no connection of
// their own in the way.
void SaveLevel(const std::string& dir, int level) {
    auto s = SqliteStore::Open(dir);
    ASSERT_TRUE(s->Set("Level", level));
}

// Leaves this process `left` free file descriptors.
void ExhaustDescriptors(int left) {
    // Works by lowering the soft limit, opening /dev/null until open fails, and then closing the
    // last `left` of those taken. The limit and the open descriptors last as long as the process,
    // so this belongs in a child.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // At most 256, so that the loop below ends soon even where the system allows a great many
    // descriptors.
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 256);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) taken.push_back(fd);
    for (; left > 0 && !taken.empty(); --left, taken.pop_back()) ::close(taken.back());
}

}  // namespace

TEST(SqliteStore, ValuesSurviveReopen) {
    TempDir tmp;
    // Holds the ends of the 32-bit range, and a zero and an empty text, which must come back as
    // values and not as absent keys.
    const Values want = {{"Level", 3},
                         {"Min", INT32_MIN},
                         {"Max", INT32_MAX},
                         {"Zero", 0},
                         {"lastClaimedTime", std::string("3/3/2025 2:05:09 PM")},
                         {"Empty", std::string()},
                         {"Retyped", std::string("now text")}};
    Debug::Clear();
    {
        auto s = SqliteStore::Open(tmp.path());
        ASSERT_TRUE(s->persistent());
        // Stored as an integer first, so the loop below has to replace the type along with the
        // value.
        EXPECT_TRUE(s->Set("Retyped", 41));
        EXPECT_TRUE(s->Set("Gone", 1));
        for (const auto& [k, v] : want) EXPECT_TRUE(s->Set(k, v));
        EXPECT_TRUE(s->Delete("Gone"));
        // Deleting a key that was never there counts as success.
        EXPECT_TRUE(s->Delete("NeverThere"));
        EXPECT_EQ(Contents(*s), want);
    }
    // The first store was closed at the end of its block, so these values can only come from the
    // disk.
    auto s = SqliteStore::Open(tmp.path());
    EXPECT_EQ(Contents(*s), want);
    EXPECT_FALSE(s->Get("Gone"));
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST(SqliteStore, CreatesOwnerOnlyFilesAndNothingElse) {
    TempDir tmp;
    // Neither `a` nor `a/b` exists yet, so Open has to create both, and each must be closed to
    // other users.
    const std::string dir = tmp / "a/b";
    auto s = SqliteStore::Open(dir);
    ASSERT_TRUE(s->persistent());
    ASSERT_TRUE(s->Set("Level", 1));
    EXPECT_EQ(Mode(tmp / "a"), 0700u);
    EXPECT_EQ(Mode(dir), 0700u);
    // The store is still open, which is why the log and shared-memory files are listed: SQLite
    // removes them when the last connection closes cleanly.
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"progress.db", "progress.db-shm", "progress.db-wal"}));
    for (const auto& name : FilesIn(dir)) EXPECT_EQ(Mode(dir + "/" + name), 0600u) << name;
}

TEST(SqliteStore, KeysAndTextRoundTripVerbatim) {
    TempDir tmp;
    // Each text serves as a key and as part of a value. Quotes, SQL statements, a parameter mark
    // and format marks would change or break a statement if they were pasted into it instead of
    // bound.
    const std::vector<std::string> texts = {"it's",
                                            "\"quoted\"",
                                            "'; DROP TABLE prefs; --",
                                            "'; DROP TABLE x; --",
                                            "Robert'); --",
                                            "Grüße aus Köln",
                                            "日本語のキー",
                                            "🚚 truck",
                                            " padded ",
                                            "?1",
                                            "%s%n",
                                            "tab\there\nnewline",
                                            ""};
    Values want;
    for (const auto& t : texts) {
        // For "it's" this makes two entries, "it's" with the text "it's|value" and "int:it's" with
        // its length in bytes, 4.
        want[t] = t + "|value";
        want["int:" + t] = static_cast<int32_t>(t.size());
    }
    {
        auto s = SqliteStore::Open(tmp.path());
        for (const auto& [k, v] : want) ASSERT_TRUE(s->Set(k, v)) << k;
    }
    auto s = SqliteStore::Open(tmp.path());
    EXPECT_EQ(Contents(*s), want);
    EXPECT_FALSE(s->Get("IT'S"));  // case-sensitive
    // The table still takes writes after all the texts that look like SQL.
    EXPECT_TRUE(s->Set("after", 1));
}

// Another program (or a hand) may put anything in the file; what the store cannot hold is named.
TEST(SqliteStore, AValueItCannotHoldReadsAsNoValueWithOneLineNamingTheKey) {
    struct Case {
        const char* key;
        const char* sql;  // the value as SQL
        std::optional<Value> read;
        const char* line;  // empty: none
    };
    // The integers lie on both sides of the limits: -2147483649 is one below the smallest 32-bit
    // value and is refused, while -2147483648 is read. The quoted '12' stays a text and is not
    // turned into a number.
    const Case cases[] = {
        {"TotalEarning", "99999999999", std::nullopt,
         "saved progress: \"TotalEarning\" holds the integer 99999999999, which is neither a 32-bit integer "
         "nor a text; it reads as no value"},
        {"TotalCash", "-2147483649", std::nullopt,
         "saved progress: \"TotalCash\" holds the integer -2147483649, which is neither a 32-bit integer nor "
         "a text; it reads as no value"},
        {"Level", "1.5", std::nullopt,
         "saved progress: \"Level\" holds a real number, which is neither a 32-bit integer nor a text; it "
         "reads as no value"},
        {"lastClaimedTime", "x'00ff'", std::nullopt,
         "saved progress: \"lastClaimedTime\" holds a blob, which is neither a 32-bit integer nor a text; it "
         "reads as no value"},
        {"consent", "NULL", std::nullopt,
         "saved progress: \"consent\" holds null, which is neither a 32-bit integer nor a text; it reads as "
         "no value"},
        {"Max", "2147483647", Value(INT32_MAX), ""},
        {"Min", "-2147483648", Value(INT32_MIN), ""},
        {"Text", "'12'", Value(std::string("12")), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TempDir tmp;
        // The temporary store creates the file and its table and is closed at the end of this
        // statement, before the raw connection opens the file.
        ASSERT_TRUE(SqliteStore::Open(tmp.path())->Set("Other", 1));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(std::string(tmp / SqliteStore::kFileName).c_str(), &db), SQLITE_OK);
        // Goes past the store, whose Set takes only its own value types and so could not write a
        // real number, a blob or null. The key and the value are pasted in as SQL, so they must be
        // written as valid SQL above.
        const std::string insert =
            std::string("INSERT INTO prefs(key, value) VALUES('") + c.key + "', " + c.sql + ")";
        ASSERT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        Debug::Clear();
        auto s = SqliteStore::Open(tmp.path());
        EXPECT_EQ(s->Get(c.key), c.read);
        // One value that cannot be held must not spoil the others in the file.
        EXPECT_EQ(s->Get("Other"), Value(1));
        EXPECT_EQ(Debug::Lines(), *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

TEST(SqliteStore, WriteSurvivesSigkillRightAfterSetReturns) {
    TempDir tmp;
    {
        // Saved and closed before the child starts, so that the child's Delete has to remove a row
        // that is already on disk.
        auto s = SqliteStore::Open(tmp.path());
        ASSERT_TRUE(s->Set("Cash", 50));
    }
    // True only if all three changes reported success and the child then died by SIGKILL, so what
    // is read below was left by a store that never closed.
    ASSERT_TRUE(WriteThenKill(tmp.path(), [](KeyValueStore& s) {
        return s.Set("Level", 9) && s.Set("lastClaimedTime", std::string("now")) && s.Delete("Cash");
    }));
    ASSERT_TRUE(std::filesystem::exists(tmp / "progress.db-wal"));  // no clean close

    Debug::Clear();
    auto s = SqliteStore::Open(tmp.path());
    EXPECT_EQ(Contents(*s), (Values{{"Level", 9}, {"lastClaimedTime", std::string("now")}}));
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST(SqliteStore, ABatchSurvivesAKillWholeOrNotAtAll) {
    struct Case {
        const char* name;
        bool ended;  // the outermost batch ended before the kill
        Values want;
    };
    // A purchase in three changes: the cash falls from 900 to 100 as the vehicle is added and
    // selected. After a kill only one of these two states may be found, never the lower cash
    // without the vehicle.
    const Values before = {{"TotalCash", 900}};
    const Values bought = {{"TotalCash", 100}, {"Velmora1", 1}, {"SelectedVehicle", 2}};
    for (const Case& c :
         {Case{"killed inside the batch", false, before}, Case{"killed after it", true, bought}}) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        {
            auto s = SqliteStore::Open(tmp.path());
            ASSERT_TRUE(s->Set("TotalCash", 900));
        }
        ASSERT_TRUE(WriteThenKill(tmp.path(), [&](KeyValueStore& s) {
            s.BeginBatch();
            bool ok = s.Set("TotalCash", 100);
            s.BeginBatch();  // joins the outer one
            // The inner EndBatch must report success but commit nothing by itself. In the first
            // case the child is killed after it with the outer batch still open, and "Velmora1"
            // must not be found.
            ok = ok && s.Set("Velmora1", 1) && s.EndBatch();
            ok = ok && s.Set("SelectedVehicle", 2) && s.Get("Velmora1") == Value(1);  // reads see it at once
            // Without the outer EndBatch the child returns with the batch open and is killed in
            // that state.
            return c.ended ? ok && s.EndBatch() : ok;
        }));
        Debug::Clear();
        auto s = SqliteStore::Open(tmp.path());
        EXPECT_EQ(Contents(*s), c.want);
        EXPECT_TRUE(Debug::Lines().empty());
    }
}

TEST(SqliteStore, AFailedBatchIsLoggedOnceAndWrittenWithTheNextChange) {
    TempDir tmp;
    // With no busy timeout a write that meets the lock fails at once instead of waiting for it.
    auto s = SqliteStore::Open(tmp.path(), /*busyTimeoutMs=*/0);
    ASSERT_TRUE(s->Set("Old", 1));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(std::string(tmp / SqliteStore::kFileName).c_str(), &other), SQLITE_OK);
    // Takes the write lock from a second connection and holds it until the ROLLBACK, so the
    // store's batch cannot be written meanwhile.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Debug::Clear();
    s->BeginBatch();
    s->Set("TotalCash", 5);
    s->Set("Velmora2", 1);
    // The failure is told here, once for the whole batch: a single line that counts both changes,
    // not one line for each.
    EXPECT_FALSE(s->EndBatch());
    const auto lines = Debug::Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("2 changes could not be written"), std::string::npos) << lines[0];
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // With the lock gone, this one change also carries the two kept from the failed batch.
    EXPECT_TRUE(s->Set("Level", 1));
    // Read through a second store while `s` is still open, so the values must be in the file and
    // not just in the memory of `s`.
    EXPECT_EQ(Contents(*SqliteStore::Open(tmp.path())),
              (Values{{"Level", 1}, {"Old", 1}, {"TotalCash", 5}, {"Velmora2", 1}}));
}

TEST(SqliteStore, DamagedFileIsMovedAsideAndPlayStartsFromDefaults) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir)> damage;
    };
    // Builds a proper database of about 60000 bytes of values and closes it, so the cases that
    // damage a real file work on a finished one.
    const auto realFile = [](const std::string& dir) {
        auto s = SqliteStore::Open(dir);
        Fill(*s, 40);
    };
    const std::string db = SqliteStore::kFileName;
    // Each kind of damage is done before the store is opened. An empty file counts as damaged too,
    // though SQLite by itself would take it for a new database.
    const std::vector<Case> cases = {
        {"text",
         [&](const std::string& d) { WriteAll(d + "/" + db, std::string(5000, 'x') + "not a database"); }},
        {"zeros", [&](const std::string& d) { WriteAll(d + "/" + db, std::string(8192, '\0')); }},
        {"empty", [&](const std::string& d) { WriteAll(d + "/" + db, ""); }},
        {"truncated",
         [&](const std::string& d) {
             realFile(d);
             const std::string path = d + "/" + db;
             // Cuts the file in half: the start is still a valid SQLite header, but later pages
             // are missing.
             ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(ReadAll(path).size() / 2)), 0);
         }},
        {"overwritten page",
         [&](const std::string& d) {
             realFile(d);
             std::string bytes = ReadAll(d + "/" + db);
             // The replacement below covers bytes 4096 to 8191, so the file must reach beyond
             // them. The first 4096 bytes, with the SQLite header, stay as they were, and the
             // damage shows only when the rest is read.
             ASSERT_GT(bytes.size(), 8192u);
             bytes.replace(4096, 4096, std::string(4096, '\x5a'));
             WriteAll(d + "/" + db, bytes);
         }},
        {"folder in its place",
         [&](const std::string& d) { std::filesystem::create_directory(d + "/" + db); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        c.damage(tmp.path());
        // Kept to prove below that the damaged file is moved with its bytes unchanged, so that
        // nothing in it is lost.
        const std::string before = ReadAll(tmp / db);
        Debug::Clear();
        auto s = SqliteStore::Open(tmp.path());
        EXPECT_TRUE(s->persistent());
        EXPECT_TRUE(s->Keys().empty());
        const auto lines = Debug::Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("could not be read"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("moved it to progress.db.corrupt-"), std::string::npos) << lines[0];
        std::string moved;
        // The end of the new name is chosen by the store, so it is looked up in the folder and
        // then searched for in the log line.
        for (const auto& name : FilesIn(tmp.path()))
            if (name.starts_with("progress.db.corrupt-")) moved = name;
        ASSERT_FALSE(moved.empty());
        EXPECT_NE(lines[0].find(moved), std::string::npos);
        EXPECT_EQ(ReadAll(tmp / moved), before);

        EXPECT_TRUE(s->Set("Level", 2));
        // Closes the store first. Assigning alone would open the second store before the first was
        // destroyed.
        s.reset();
        s = SqliteStore::Open(tmp.path());
        EXPECT_EQ(Contents(*s), (Values{{"Level", 2}}));
        // The log has not been cleared since the first open, so the second one found a healthy
        // file and added nothing.
        EXPECT_EQ(Debug::Lines().size(), 1u);
    }
}

// A kill while a new file is built leaves it behind: each start removes those of processes that
// are gone, and keeps what a live one may still be building and what is not the store's.
TEST(SqliteStore, NewFilesLeftByDeadProcessesAreRemovedAtStart) {
    TempDir tmp;
    ASSERT_TRUE(SqliteStore::Open(tmp.path())->Set("Level", 3));
    // The child exits at once and is reaped below, which gives a process number that no longer
    // belongs to a running process.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // The parent of the test process serves as the live one: it is running, and it is not the
    // process that opens the store.
    const std::string db = SqliteStore::kFileName, live = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool kept;
    };
    // Only the exact form goes: the database name, ".new-", the number of a dead process and at
    // most one of SQLite's own endings. Another ending, a missing number, a letter before the
    // number or another file name means the file is not the store's to remove.
    const Case cases[] = {
        {db + ".new-" + std::to_string(dead), false},
        {db + ".new-" + std::to_string(dead) + "-wal", false},
        {db + ".new-" + std::to_string(dead) + "-shm", false},
        {db + ".new-" + std::to_string(dead) + "-journal", false},
        {db + ".new-" + live, true},
        {db + ".new-" + live + "-wal", true},
        {db + ".new-" + std::to_string(dead) + "-notes", true},
        {db + ".new-", true},
        {db + ".new-x" + std::to_string(dead), true},
        {"saved.db.new-" + std::to_string(dead), true},
    };
    for (const Case& c : cases) WriteAll(tmp / c.name, "x");
    Debug::Clear();
    // The removal happens during Open, and the log must stay empty, as these leftovers are no
    // fault to report.
    auto s = SqliteStore::Open(tmp.path());
    EXPECT_EQ(Contents(*s), (Values{{"Level", 3}}));
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(tmp / c.name), c.kept) << c.name;
    EXPECT_TRUE(Debug::Lines().empty());
}

// SQLite refuses a name longer than 512 bytes and takes one beginning with "file:" for a URI; the
// data folder may be named either way.
TEST(SqliteStore, SavesInAFolderOfAnyNameTheSystemTakes) {
    std::string deep;
    // Twelve folder names of 60 letters, each with a slash, make 732 characters. That is over
    // SQLite's limit, while each single name stays within what file systems commonly allow.
    for (char c = 'a'; c < 'a' + 12; ++c) deep += std::string(60, c) + "/";
    struct Case {
        const char* name;
        std::string dir;  // under the temp folder
        bool relative;    // named from the temp folder as the working folder
    };
    const Case cases[] = {{"longer than SQLite takes", deep + "data", false},
                          {"relative, beginning with file:", "file:saves", true},
                          {"relative, a URI with a query", "file:saves?mode=memory", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        // Run in a child because chdir changes the working folder of the whole process, which
        // would upset later tests.
        const int code = InChild([&] {
            if (c.relative && ::chdir(tmp.path().c_str()) != 0) return 90;
            const std::string dir = c.relative ? c.dir : tmp / c.dir;
            Debug::Clear();
            {
                auto s = SqliteStore::Open(dir);
                if (!s->persistent() || !s->Set("Level", 7)) return 1;
            }
            auto s = SqliteStore::Open(dir);
            if (s->Get("Level") != Value(7)) return 2;
            if (!s->Set("Level", 8)) return 3;
            return Debug::Lines().empty() ? 0 : 4;
        });
        EXPECT_EQ(code, 0) << "1 not saved, 2 not read back, 3 not saved again, 4 logged";
        // Looks from outside, by an absolute path, for a file under the literal folder name that
        // begins with the SQLite header. Had "file:saves?mode=memory" been taken as a URI, the
        // values could have been read back in the child with nothing on disk.
        EXPECT_EQ(ReadAll(tmp / c.dir + "/" + SqliteStore::kFileName).rfind("SQLite format 3", 0), 0u);
    }
}

// Only a file SQLite has read and found malformed is damaged. A healthy one it cannot open stays
// where it is, as it is; the run plays in memory with what can be read, and says so once.
TEST(SqliteStore, AStoreThatCannotBeOpenedStaysAsItIsAndTheRunPlaysInMemory) {
    struct Case {
        const char* name;
        int descriptorsLeft;  // -1: no limit
        bool walFolder;       // a folder named progress.db-wal
    };
    const Case cases[] = {{"a folder in the log's place", -1, true},
                          {"no descriptor left", 0, false},
                          {"one descriptor left", 1, false},
                          {"two descriptors left", 2, false},
                          {"three descriptors left", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const std::string dir = tmp / "data", file = dir + "/" + SqliteStore::kFileName;
        // Saved by the parent while nothing is wrong, so there is a healthy file to protect.
        SaveLevel(dir, 7);
        // SQLite needs a regular file of this name for its log, so a folder there keeps it from
        // opening a sound database.
        if (c.walFolder) std::filesystem::create_directory(file + "-wal");
        const std::string before = ReadAll(file);
        const int code = InChild([&] {
            // Done after the fork, so the parent keeps its own descriptors for the checks that
            // follow.
            if (c.descriptorsLeft >= 0) ExhaustDescriptors(c.descriptorsLeft);
            Debug::Clear();
            auto s = SqliteStore::Open(dir);
            const auto lines = Debug::Lines();
            // with descriptors enough for the store, it is simply opened
            if (s->persistent()) return !c.walFolder && s->Get("Level") == Value(7) && lines.empty() ? 0 : 1;
            if (lines.size() != 1 || lines[0].find(file + " cannot be opened (") == std::string::npos ||
                lines[0].find("kept for this run only") == std::string::npos)
                return 2;
            // With only the log blocked the saved value must still be read. With no descriptor
            // left nothing can be read, so no value may appear. For one or two left, either
            // outcome is accepted.
            if (c.walFolder && s->Get("Level") != Value(7)) return 3;
            if (c.descriptorsLeft == 0 && s->Get("Level")) return 4;
            return 0;
        });
        EXPECT_EQ(code, 0) << "1 opened wrongly, 2 log, 3 saved value not read, 4 read without a descriptor";
        // The file must be neither moved aside nor changed, as failing to open it proves no
        // damage.
        for (const auto& name : FilesIn(dir)) EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
        EXPECT_EQ(ReadAll(file), before);
        // Once the obstacle is gone the same file opens as usual, with its value and without a log
        // line.
        if (c.walFolder) std::filesystem::remove(file + "-wal");
        Debug::Clear();
        EXPECT_EQ(Contents(*SqliteStore::Open(dir)), (Values{{"Level", 7}}));
        EXPECT_TRUE(Debug::Lines().empty());
    }
}

// A store another program holds, or on a full disk, is read; its writes fail and are kept until one
// gets through. A full disk is told once, a lock at every write.
TEST(SqliteStore, AStoreLockedOrOnAFullDiskIsReadAndWrittenOnceItCanBe) {
    struct Case {
        const char* name;
        bool fullDisk;  // else locked by another program
        bool atStart;   // else from after the open
        size_t lines;
    };
    // Two writes fail in each case. The lock is logged for both, which gives 2 lines, and the full
    // disk only for the first, which gives 1.
    const Case cases[] = {{"locked at start", false, true, 2},
                          {"on a full disk at start", true, true, 1},
                          {"on a disk that fills during the run", true, false, 1}};
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        SmallDisk disk(256);
        // Only the cases that need the small disk are passed over when it cannot be mounted. The
        // lock case still runs, and the reasons are gathered for the end.
        if (c.fullDisk && !disk.unavailable().empty()) {
            skipped += std::string(c.name) + ": " + disk.unavailable() + "; ";
            continue;
        }
        const std::string dir = (c.fullDisk ? disk.path() : tmp.path()) + "/data";
        SaveLevel(dir, 7);
        sqlite3* other = nullptr;
        const auto block = [&] {
            if (c.fullDisk) return disk.Fill();
            ASSERT_EQ(sqlite3_open((dir + "/" + SqliteStore::kFileName).c_str(), &other), SQLITE_OK);
            // The UPDATE is never committed, so the store must go on reading 7 and not 0.
            // Exclusive mode keeps other connections out, where a plain write lock would still let
            // them read.
            ASSERT_EQ(sqlite3_exec(
                          other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 0",
                          nullptr, nullptr, nullptr),
                      SQLITE_OK);
        };
        const auto release = [&] {
            if (c.fullDisk) return disk.Free();
            // Closing the connection rolls back its open transaction, which drops both the lock
            // and the UPDATE.
            sqlite3_close(other);
        };

        if (c.atStart) block();
        Debug::Clear();
        auto s = SqliteStore::Open(dir, /*busyTimeoutMs=*/200);
        EXPECT_TRUE(s->persistent());
        EXPECT_EQ(s->Get("Level"), Value(7));
        // In the last case the disk fills only after a normal open, so the store first learns of
        // it from a failed write.
        if (!c.atStart) block();
        const std::string big(60000, 'b');  // more than emptying the log can make room for
        EXPECT_FALSE(s->Set("Big", big));
        EXPECT_FALSE(s->Set("Cash", 5));
        // Both failed writes are seen at once, next to the value saved before the trouble.
        EXPECT_EQ(Contents(*s), (Values{{"Big", big}, {"Cash", 5}, {"Level", 7}}));
        const auto lines = Debug::Lines();
        EXPECT_EQ(lines.size(), c.lines);
        for (const auto& line : lines)
            EXPECT_NE(line.find("kept in memory and written with the next change"), std::string::npos)
                << line;
        release();
        // The first change that gets through must write the kept "Big" and "Cash" along with
        // itself.
        EXPECT_TRUE(s->Set("Fuel", 2));
        s.reset();
        EXPECT_EQ(Contents(*SqliteStore::Open(dir)),
                  (Values{{"Big", big}, {"Cash", 5}, {"Fuel", 2}, {"Level", 7}}));
        // Neither the recovery nor the reopening may add a line to those counted above.
        EXPECT_EQ(Debug::Lines().size(), c.lines);
    }
    // Skipping inside the loop would have ended the test before the remaining cases ran.
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST(SqliteStore, UnusableFolderKeepsValuesInMemoryForTheRun) {
    struct Case {
        const char* name;
        std::string dir;  // under the temp folder
        const char* logged;
    };
    TempDir tmp;
    WriteAll(tmp / "file", "x");
    // A plain file stands where the folder or its parent should be, so no folder can be made
    // there, whatever rights the user has, root included.
    for (const Case& c : {Case{"a file", "file", "is not a folder"},
                          Case{"beneath a file", "file/sub", "cannot be created (Not a directory)"}}) {
        SCOPED_TRACE(c.name);
        Debug::Clear();
        auto s = SqliteStore::Open(tmp / c.dir);
        EXPECT_FALSE(s->persistent());
        // False means not saved, not refused: the value is still kept and is found in the contents
        // below.
        EXPECT_FALSE(s->Set("Level", 5));
        EXPECT_FALSE(s->Set("Note", std::string("hi")));
        // Answers false as well, yet "Note" is gone from memory, so later reads agree with what
        // was asked.
        EXPECT_FALSE(s->Delete("Note"));
        EXPECT_EQ(Contents(*s), (Values{{"Level", 5}}));
        const auto lines = Debug::Lines();
        // One line covers the open and all three changes that could not be saved.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("kept for this run only"), std::string::npos) << lines[0];
    }
    EXPECT_EQ(ReadAll(tmp / "file"), "x");
    Debug::Clear();
    EXPECT_FALSE(SqliteStore::Open("")->persistent());
    EXPECT_EQ(Debug::Lines().size(), 1u);
}

// Root ignores permissions, so as root the store runs in a child that has become nobody.
TEST(SqliteStore, ReadOnlyFolderOrFileKeepsSavedValuesReadable) {
    const bool root = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* name;
        bool folder;   // else the file is read-only
        bool crashed;  // the last writer was killed, so the value is in the -wal file only
    };
    // All three cases must read the saved 7. The third is the hardest, as the value has to be
    // found through the log file in a folder where nothing can be created.
    for (Case c : {Case{"read-only folder", true, false}, Case{"read-only file", false, false},
                   Case{"read-only folder after a crash", true, true}}) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const std::string dir = tmp / "data", file = dir + "/" + SqliteStore::kFileName;
        if (c.crashed) {
            ASSERT_TRUE(WriteThenKill(dir, [](KeyValueStore& s) { return s.Set("Level", 7); }));
        } else {
            auto s = SqliteStore::Open(dir);
            ASSERT_TRUE(s->Set("Level", 7));
        }
        // Taken before the modes change. The list tells which files to hand over, and shows at the
        // end that the child neither added nor removed any.
        const auto files = FilesIn(dir);
        if (root) {
            // Lets the other user pass through the temporary folder to reach `data`, without being
            // able to list it.
            ASSERT_EQ(::chmod(tmp.path().c_str(), 0711), 0);
            // The child must own the folder and files, so that the owner bits set below are the
            // ones that bind it.
            ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
            for (const auto& name : files)
                ASSERT_EQ(::chown((dir + "/" + name).c_str(), kNobody, kNobody), 0);
        }
        ASSERT_EQ(c.folder ? ::chmod(dir.c_str(), 0500) : ::chmod(file.c_str(), 0400), 0);
        const int code = InChild([&] {
            // The group goes first, because after setuid the process no longer has the right to
            // change its group. The code 77 tells the parent to skip and not to fail.
            if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 77;
            Debug::Clear();
            auto s = SqliteStore::Open(dir);
            if (s->persistent()) return 1;
            if (s->Get("Level") != Value(7)) return 2;
            // The write must answer false and the value must still be readable for the rest of the
            // run.
            if (s->Set("Cash", 5) || s->Get("Cash") != Value(5)) return 3;
            const auto lines = Debug::Lines();
            if (lines.size() != 1 || lines[0].find("cannot be written") == std::string::npos) return 4;
            return 0;
        });
        ::chmod(dir.c_str(), 0700);
        ::chmod(file.c_str(), 0600);
        // The modes are put back before this point whatever the child answered, so the store can
        // be opened for writing again below.
        if (code == 77) GTEST_SKIP() << "running as root and cannot become an ordinary user";
        EXPECT_EQ(code, 0) << "1 persistent, 2 saved value lost, 3 write not kept, 4 log";
        EXPECT_EQ(FilesIn(dir), files);
        auto s = SqliteStore::Open(dir);
        // "Cash" is absent: it lived only in the memory of the child.
        EXPECT_EQ(Contents(*s), (Values{{"Level", 7}}));
    }
}

TEST(SqliteStore, FailedWriteIsLoggedKeptAndWrittenWithTheNextChange) {
    TempDir tmp;
    {
        auto s = SqliteStore::Open(tmp.path());
        ASSERT_TRUE(s->Set("Old", 1));
    }
    // With no busy timeout the two changes below fail at once while the other connection holds the
    // write lock.
    auto s = SqliteStore::Open(tmp.path(), /*busyTimeoutMs=*/0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(std::string(tmp / SqliteStore::kFileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    Debug::Clear();
    EXPECT_FALSE(s->Set("Level", 4));
    EXPECT_FALSE(s->Delete("Old"));
    // Reads follow the failed changes: "Level" is there and "Old" is gone, though the file still
    // holds the reverse.
    EXPECT_EQ(Contents(*s), (Values{{"Level", 4}}));
    const auto lines = Debug::Lines();
    // Outside a batch each failed change gets a line of its own, so the Set and the Delete make
    // two.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"Level\" could not be written"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Carries the kept changes with it, the deletion of "Old" as well as the new "Level".
    EXPECT_TRUE(s->Set("Cash", 1));
    auto reopened = SqliteStore::Open(tmp.path());
    EXPECT_EQ(Contents(*reopened), (Values{{"Cash", 1}, {"Level", 4}}));
    EXPECT_EQ(Debug::Lines().size(), 2u);
}

TEST(SqliteStore, TwoProcessesOnOneFolderKeepEveryWrite) {
    TempDir tmp;
    constexpr int kWrites = 40;
    // Serves as a starting gate: the child blocks on the read until the parent writes one byte, so
    // both writers begin at about the same time.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    // Returns the number of failures, 41 at most: one if the store is not persistent and one for
    // each of the 40 writes. The prefixes keep the two processes on separate keys, so no write can
    // hide another.
    const auto writer = [&](const std::string& prefix) {
        auto s = SqliteStore::Open(tmp.path());
        int failures = !s->persistent();
        for (int i = 0; i < kWrites; ++i) failures += !s->Set(prefix + std::to_string(i), i);
        return failures;
    };
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child leaves by _exit, so it runs none of the test program's own cleanup. Its status
        // is the failure count, held to 99 so that 100 can only mean that the gate was never
        // opened.
        char c;
        ::_exit(::read(go[0], &c, 1) == 1 ? std::min(writer("child"), 99) : 100);
    }
    ASSERT_EQ(::write(go[1], "g", 1), 1);  // both open a folder that has no file yet
    EXPECT_EQ(writer("parent"), 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(go[0]);
    ::close(go[1]);
    // The exit status has a meaning only if the child ended by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    Debug::Clear();
    auto s = SqliteStore::Open(tmp.path());
    Values want;
    for (int i = 0; i < kWrites; ++i)
        want["child" + std::to_string(i)] = want["parent" + std::to_string(i)] = i;
    EXPECT_EQ(Contents(*s), want);
    EXPECT_TRUE(Debug::Lines().empty());
    // Both processes may have built a new database at the same moment, and neither may leave a
    // half-built or moved-aside file behind. The two companion files are there because `s` is
    // still open.
    EXPECT_EQ(FilesIn(tmp.path()),
              (std::vector<std::string>{"progress.db", "progress.db-shm", "progress.db-wal"}));
}

TEST(DefaultDataDir, FollowsXdgThenHome) {
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* want;
    };
    // Copies the text, since the pointer from getenv may not outlive a later setenv. An unset
    // variable gives no value, which differs from one that is set but empty.
    const auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdgWas = keep("XDG_DATA_HOME"), homeWas = keep("HOME");
    // A slash at the end of XDG_DATA_HOME must not be doubled. When the variable is unset, empty
    // or a relative path, the folder under HOME is used instead.
    for (Case c :
         {Case{"/data/xdg", "/home/p", "/data/xdg/a-game"}, Case{"/data/xdg/", "/home/p", "/data/xdg/a-game"},
          Case{nullptr, "/home/p", "/home/p/.local/share/a-game"},
          Case{"", "/home/p", "/home/p/.local/share/a-game"},
          Case{"relative/dir", "/home/p", "/home/p/.local/share/a-game"}}) {
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        // A failed EXPECT lets the loop go on, so the variables are still restored at the end.
        EXPECT_EQ(engine::DefaultDataDir("a-game"), c.want) << (c.xdg ? c.xdg : "unset");
    }
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
    };
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // case's values.
    restore("XDG_DATA_HOME", xdgWas);
    restore("HOME", homeWas);
}
