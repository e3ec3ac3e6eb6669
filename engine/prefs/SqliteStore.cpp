#include "engine/prefs/SqliteStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Result.h"

namespace engine {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

std::string ErrnoText(int err = errno) {
    return std::system_category().message(err);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentDir(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a new directory entry survive power loss.
void SyncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Creates every missing level of `dir`, owner-only.
Status MakeFolder(const std::string& dir) {
    struct stat st {};
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/') continue;
        const std::string part = dir.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return Error{ErrnoText()};
    }
    if (::stat(dir.c_str(), &st) != 0) return Error{ErrnoText()};
    if (!S_ISDIR(st.st_mode)) return Error{"it is not a folder"};
    return Ok();
}

void RemoveWithSidecars(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

// Renames the file and its journals out of the way, and gives the new name; a journal left
// behind would be replayed into the new file.
Result<std::string> MoveAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + UtcStamp();
    std::string target = base;
    for (int n = 2; ::access(target.c_str(), F_OK) == 0; ++n) target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0 && errno != ENOENT) return Error{ErrnoText()};
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = path + suffix;
        if (::rename(from.c_str(), (target + suffix).c_str()) != 0 && errno != ENOENT) ::unlink(from.c_str());
    }
    return BaseName(target);
}

std::string UriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

struct StmtCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

void BindKey(sqlite3_stmt* s, std::string_view key) {
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Reads every row into `out`; a value this store never writes (an integer beyond 32 bits, a real,
// a blob, a null) is left out, so it reads as no value, with one log line naming its key.
int LoadRows(sqlite3* db, MemoryStore& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &raw, nullptr);
    Stmt s(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        const std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s.get(), 0)));
        std::string unreadable;
        switch (sqlite3_column_type(s.get(), 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(s.get(), 1);
                if (v >= std::numeric_limits<std::int32_t>::min() &&
                    v <= std::numeric_limits<std::int32_t>::max())
                    out.Set(key, static_cast<std::int32_t>(v));
                else
                    unreadable = "the integer " + std::to_string(v);
                break;
            }
            case SQLITE_TEXT: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
                out.Set(key, std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s.get(), 1))));
                break;
            }
            case SQLITE_FLOAT:
                unreadable = "a real number";
                break;
            case SQLITE_BLOB:
                unreadable = "a blob";
                break;
            default:
                unreadable = "null";
                break;
        }
        if (!unreadable.empty())
            Debug::Log("saved progress: \"" + key + "\" holds " + unreadable +
                       ", which is neither a 32-bit integer nor a text; it reads as no value");
    }
    return rc;
}

enum class Outcome { Ok, Damaged, ReadOnly, Failed };

Outcome Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_FORMAT:
            return Outcome::Damaged;
        case SQLITE_READONLY:
            return Outcome::ReadOnly;
        default:  // busy, I/O, full disk: maybe passing, so the file is left alone
            return Outcome::Failed;
    }
}

}  // namespace

struct SqliteStore::Attempt {
    Outcome outcome;
    std::string reason;
};

// One open progress file and its prepared statements.
struct SqliteStore::Db {
    DbHandle db;
    Stmt begin, commit, rollback, upsert, erase;
    std::string path;
    std::string error;  // of the last failed step

    // A constant statement, prepared; null with `error` set on failure.
    Stmt Prepare(const char* sql, int& rc) {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db.get(), sql, -1, &s, nullptr);
        if (rc != SQLITE_OK) error = sqlite3_errmsg(db.get());
        return Stmt(s);
    }

    // Steps once and resets; SQLITE_DONE or SQLITE_ROW on success.
    int Run(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) error = sqlite3_errmsg(db.get());
        sqlite3_reset(s);
        return rc;
    }

    // Runs a constant statement that returns at most one text row, into `result`.
    int Pragma(const char* sql, std::string* result = nullptr) {
        int rc = 0;
        Stmt s = Prepare(sql, rc);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(s.get());
        if (rc == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
            if (result) *result = t ? t : "";
            return SQLITE_OK;
        }
        if (rc == SQLITE_DONE) return SQLITE_OK;
        error = sqlite3_errmsg(db.get());
        return rc;
    }

    // Writes the memory values of `keys` (or their absence) in one transaction.
    bool Commit(const std::unordered_set<std::string>& keys, const MemoryStore& values) {
        int rc = Run(begin.get());
        for (auto it = keys.begin(); rc == SQLITE_DONE && it != keys.end(); ++it) {
            if (const KeyValueStore::Value* v = values.Find(*it)) {
                BindKey(upsert.get(), *it);
                if (const auto* i = std::get_if<std::int32_t>(v))
                    sqlite3_bind_int(upsert.get(), 2, *i);
                else {
                    const auto& s = std::get<std::string>(*v);
                    sqlite3_bind_text(upsert.get(), 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
                }
                rc = Run(upsert.get());
            } else {
                BindKey(erase.get(), *it);
                rc = Run(erase.get());
            }
        }
        if (rc == SQLITE_DONE) rc = Run(commit.get());
        if (rc == SQLITE_DONE) return true;
        if (!sqlite3_get_autocommit(db.get())) {
            const std::string why = error;
            Run(rollback.get());
            error = why;
        }
        return false;
    }
};

namespace {

int RunConst(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Stmt s(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Builds a complete, owner-only file beside `path` and links it into place, so no other process
// ever sees a half-made one; when another process got there first, its file is kept.
Status CreateFresh(const std::string& path) {
    const std::string tmp = path + ".new-" + std::to_string(::getpid());
    RemoveWithSidecars(tmp);
    const int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Error{ErrnoText()};
    ::close(fd);
    std::string err;
    int rc = SQLITE_OK;
    {
        sqlite3* raw = nullptr;
        rc = sqlite3_open_v2(tmp.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        DbHandle db(raw);
        if (rc == SQLITE_OK) rc = RunConst(db.get(), "PRAGMA journal_mode=WAL");
        if (rc == SQLITE_OK) rc = RunConst(db.get(), "PRAGMA synchronous=FULL");
        if (rc == SQLITE_OK) rc = RunConst(db.get(), kSchema);
        if (rc != SQLITE_OK) err = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
    }
    if (rc == SQLITE_OK && ::link(tmp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
        // file systems without hard links
        if (::rename(tmp.c_str(), path.c_str()) != 0) {
            err = ErrnoText();
            rc = SQLITE_CANTOPEN;
        }
    }
    RemoveWithSidecars(tmp);
    SyncDir(ParentDir(path));
    if (rc != SQLITE_OK) return Error{err};
    return Ok();
}

// A kill inside CreateFresh leaves its file behind. Only those of processes that are gone are
// removed: a live one may be building its file now, and an id taken again only delays the removal.
void RemoveStaleNewFiles(const std::string& dataDir) {
    const std::string prefix = std::string(SqliteStore::kFileName) + ".new-";
    DIR* dir = ::opendir(dataDir.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) continue;
        const std::string_view rest = name.substr(prefix.size());
        const std::string_view id = rest.substr(0, rest.find('-')), suffix = rest.substr(id.size());
        if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string_view::npos ||
            !(suffix.empty() || suffix == "-wal" || suffix == "-shm" || suffix == "-journal"))
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(std::string(id)));
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

void LogMemoryOnly(const std::string& why) {
    Debug::Log("saved progress: " + why + "; changes are kept for this run only");
}

}  // namespace

SqliteStore::SqliteStore() = default;

SqliteStore::~SqliteStore() {
    if (db_ && !pending_.empty() && !db_->Commit(pending_, cache_))
        Debug::Log("saved progress: " + std::to_string(pending_.size()) +
                   " changes could not be written to " + db_->path + " (" + db_->error + ") and are lost");
}

std::unique_ptr<KeyValueStore> SqliteStore::Open(const std::string& dataDir, int busyTimeoutMs) {
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    try {
        store->Start(dataDir, busyTimeoutMs);
    } catch (const std::exception& e) {
        store->db_.reset();
        LogMemoryOnly(std::string("the store could not be opened (") + e.what() + ")");
    }
    return store;
}

void SqliteStore::Start(const std::string& dataDir, int busyTimeoutMs) {
    if (dataDir.empty()) return LogMemoryOnly("no data folder is known");
    if (const Status folder = MakeFolder(dataDir); !folder)
        return LogMemoryOnly("the data folder " + dataDir + " cannot be created (" + folder.error() + ")");
    const std::string path = JoinPath(dataDir, kFileName);
    if (::access(dataDir.c_str(), W_OK | X_OK) != 0) {
        const std::string why = ErrnoText();
        LoadReadOnly(path);
        return LogMemoryOnly("the data folder " + dataDir + " cannot be written (" + why + ")");
    }
    RemoveStaleNewFiles(dataDir);

    const Attempt first = TryOpen(path, busyTimeoutMs);
    switch (first.outcome) {
        case Outcome::Ok:
            return;
        case Outcome::ReadOnly:
            LoadReadOnly(path);
            return LogMemoryOnly(path + " cannot be written (" + first.reason + ")");
        case Outcome::Failed:
            return LogMemoryOnly(path + " cannot be opened (" + first.reason + ")");
        case Outcome::Damaged:
            break;
    }
    const std::string damaged = path + " could not be read (" + first.reason + ")";
    const Result<std::string> aside = MoveAside(path);
    if (!aside) return LogMemoryOnly(damaged + " nor moved aside (" + aside.error() + ")");
    const std::string& moved = *aside;
    const Attempt second = TryOpen(path, busyTimeoutMs);
    if (second.outcome != Outcome::Ok)
        return LogMemoryOnly(damaged + "; moved it to " + moved + " but a new file cannot be made (" +
                             second.reason + ")");
    Debug::Log("saved progress: " + damaged + "; moved it to " + moved + " and started from defaults");
}

SqliteStore::Attempt SqliteStore::TryOpen(const std::string& path, int busyTimeoutMs) {
    db_.reset();
    cache_.Clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return {Outcome::Failed, ErrnoText()};
        if (const Status created = CreateFresh(path); !created) return {Outcome::Failed, created.error()};
    } else if (!S_ISREG(st.st_mode)) {
        return {Outcome::Damaged, "it is not a regular file"};
    } else if (st.st_size == 0) {
        // SQLite would take an empty file as a new database; this store never leaves one
        return {Outcome::Damaged, "the file is empty"};
    }

    auto db = std::make_unique<Db>();
    db->path = path;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db->db.reset(raw);
    if (rc != SQLITE_OK) return {Classify(rc), raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    if (sqlite3_db_readonly(raw, "main") == 1) return {Outcome::ReadOnly, "the file is read-only"};

    std::string check;
    if ((rc = db->Pragma("PRAGMA integrity_check", &check)) != SQLITE_OK) return {Classify(rc), db->error};
    if (check != "ok") return {Outcome::Damaged, "it fails its integrity check"};
    if ((rc = db->Pragma("PRAGMA journal_mode=WAL")) != SQLITE_OK ||
        (rc = db->Pragma("PRAGMA synchronous=FULL")) != SQLITE_OK || (rc = db->Pragma(kSchema)) != SQLITE_OK)
        return {Classify(rc), db->error};

    struct Want {
        Stmt& stmt;
        const char* sql;
    };
    for (Want w :
         {Want{db->begin, "BEGIN IMMEDIATE"}, Want{db->commit, "COMMIT"}, Want{db->rollback, "ROLLBACK"},
          Want{db->upsert,
               "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
          Want{db->erase, "DELETE FROM prefs WHERE key = ?1"}}) {
        w.stmt = db->Prepare(w.sql, rc);
        // a database of some other program's making
        if (rc != SQLITE_OK) return {rc == SQLITE_ERROR ? Outcome::Damaged : Classify(rc), db->error};
    }
    if ((rc = LoadRows(raw, cache_)) != SQLITE_DONE) {
        cache_.Clear();
        return {rc == SQLITE_ERROR ? Outcome::Damaged : Classify(rc), sqlite3_errmsg(raw)};
    }
    db_ = std::move(db);
    return {Outcome::Ok, {}};
}

// Best effort for a folder or file that cannot be written: the saved values, if they can be read.
void SqliteStore::LoadReadOnly(const std::string& path) {
    cache_.Clear();
    if (::access(path.c_str(), R_OK) != 0) return;
    // Immutable reads need no -shm file (none can be made here) but skip the -wal, so an ordinary
    // read goes first when there is a -wal to read; it would leave new -wal/-shm files otherwise.
    struct stat wal {};
    const bool hasWal = ::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
    for (bool immutable : {false, true}) {
        if (!immutable && !hasWal) continue;
        const std::string name = immutable ? "file:" + UriPath(path) + "?immutable=1" : path;
        sqlite3* raw = nullptr;
        const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
        DbHandle db;
        const bool opened = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr) == SQLITE_OK;
        db.reset(raw);
        if (opened && LoadRows(db.get(), cache_) == SQLITE_DONE) return;
        cache_.Clear();
    }
}

bool SqliteStore::Set(std::string_view key, Value value) {
    cache_.Set(key, std::move(value));
    return Save(key);
}

bool SqliteStore::Delete(std::string_view key) {
    if (!cache_.Contains(key) && !pending_.contains(std::string(key))) return persistent();
    cache_.Delete(key);
    return Save(key);
}

bool SqliteStore::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return persistent();
    if (!db_) return false;
    if (pending_.empty() || db_->Commit(pending_, cache_)) {
        pending_.clear();
        return true;
    }
    Debug::Log("saved progress: " + std::to_string(pending_.size()) + " changes could not be written to " +
               db_->path + " (" + db_->error + "); they are kept in memory and written with the next change");
    return false;
}

bool SqliteStore::Save(std::string_view key) {
    if (!db_) return false;
    pending_.emplace(key);
    if (batchDepth_ > 0) return true;
    if (db_->Commit(pending_, cache_)) {
        pending_.clear();
        return true;
    }
    Debug::Log("saved progress: \"" + std::string(key) + "\" could not be written to " + db_->path + " (" +
               db_->error + "); it is kept in memory and written with the next change");
    return false;
}

std::string DefaultDataDir(const std::string& folder) {
    // relative values are invalid by the XDG base directory rules
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return JoinPath(xdg, folder);
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0]) {
        home = h;
    } else {
        std::vector<char> buf(16384);
        passwd pw{};
        passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) return {};
    return JoinPath(home, ".local/share/" + folder);
}

}  // namespace engine
