#include "engine/prefs/SqliteStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Result.h"

namespace engine {
namespace {

// Pages the log may hold before it is copied into the file (128 KB); SQLite's default is 1,000.
constexpr int kLogPages = 32;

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
            Debug::Warn("saved progress: \"" + key + "\" holds " + unreadable +
                        ", which is neither a 32-bit integer nor a text; it reads as no value");
    }
    return rc;
}

// Locked: another program holds the file. Full: no room for the log or its index.
enum class Outcome { Ok, Damaged, ReadOnly, Locked, Full, Failed };

bool NoSpace(int rc, int sysErrno) {
    return (rc & 0xff) == SQLITE_FULL ||
           ((rc & 0xff) == SQLITE_IOERR && (sysErrno == ENOSPC || sysErrno == EDQUOT));
}

Outcome Classify(int rc, int sysErrno) {
    if (NoSpace(rc, sysErrno)) return Outcome::Full;
    switch (rc & 0xff) {
        case SQLITE_NOTADB:  // SQLite read the file and found it malformed
        case SQLITE_CORRUPT:
            return Outcome::Damaged;
        case SQLITE_READONLY:
            return Outcome::ReadOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Outcome::Locked;
        default:  // cannot open (no descriptor left, a log that is not a file...), I/O: left alone
            return Outcome::Failed;
    }
}

// SQLite refuses names longer than 512 bytes and first expands every name to a full path (a relative
// one against the working folder, a link such as /proc/self/fd/N to its target), so neither changing
// into a deep folder nor a link to it would shorten anything, and a name beginning with "file:" is
// read as a URI. So the store holds its folder open and names its files /proc/self/fd/N/<file>,
// under a VFS that is the system's own except that it keeps such names as they are: short at any
// depth, never a URI, the same folder for the whole run, and the process's working folder untouched.
sqlite3_vfs* gSystemVfs = nullptr;

int KeepFullName(sqlite3_vfs*, const char* name, int size, char* out) {
    const size_t length = std::strlen(name);
    if (name[0] == '/' && length < static_cast<size_t>(size)) {
        std::memcpy(out, name, length + 1);
        return SQLITE_OK;
    }
    return gSystemVfs->xFullPathname(gSystemVfs, name, size, out);
}

sqlite3_vfs MakeFolderVfs() {
    gSystemVfs = sqlite3_vfs_find(nullptr);
    sqlite3_vfs vfs = *gSystemVfs;
    vfs.zName = "folder-descriptor";
    vfs.pNext = nullptr;
    vfs.xFullPathname = KeepFullName;
    return vfs;
}

// Null (the system's VFS) if it could not be registered.
const char* FolderVfs() {
    static sqlite3_vfs vfs = MakeFolderVfs();
    static const bool registered = gSystemVfs && sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? vfs.zName : nullptr;
}

// A data folder held open, and the names SQLite is given for the files in it. SQLite shares what it
// knows of a file, its name included, among its connections in a process, so all of them reach a
// folder through the one descriptor, open for as long as any of them is.
class Folder {
public:
    static Result<std::shared_ptr<const Folder>> Open(const std::string& dir) {
        const int fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return Error{ErrnoText()};
        struct stat held {};
        if (::fstat(fd, &held) != 0) {
            const std::string why = ErrnoText();
            ::close(fd);
            return Error{why};
        }
        static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<const Folder>> open;
        std::erase_if(open, [](const auto& entry) { return entry.second.expired(); });
        std::weak_ptr<const Folder>& known = open[{held.st_dev, held.st_ino}];
        if (auto folder = known.lock()) {
            ::close(fd);
            return folder;
        }
        std::string prefix = "/proc/self/fd/" + std::to_string(fd) + "/";
        struct stat named {};
        const bool proc =
            ::stat(prefix.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
        // without /proc, the path as given, so long as it does not look like a URI
        if (!proc) prefix = JoinPath(dir[0] == '/' ? dir : "./" + dir, "");
        std::shared_ptr<const Folder> folder(new Folder(fd, std::move(prefix)));
        known = folder;
        return folder;
    }
    ~Folder() { ::close(fd_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string Name(const std::string& file) const { return prefix_ + file; }

private:
    Folder(int fd, std::string prefix) : fd_(fd), prefix_(std::move(prefix)) {}
    const int fd_;
    const std::string prefix_;
};

// What SQLite said, and for a file it could not open or use, what the system said.
std::string Describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int sys = db ? sqlite3_system_errno(db) : 0;
    if (sys != 0 && ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_IOERR))
        text += ": " + ErrnoText(sys);
    return text;
}

}  // namespace

struct SqliteStore::Attempt {
    Outcome outcome;
    std::string reason;
};

// One open progress file and its prepared statements. On a file locked by another program or on a
// full disk the statements wait: each write tries to make them first.
struct SqliteStore::Db {
    explicit Db(std::shared_ptr<const Folder> f) : folder(std::move(f)) {}

    std::shared_ptr<const Folder> folder;  // named by the connection, so it outlives it
    DbHandle db;
    Stmt begin, commit, rollback, upsert, erase;
    bool ready = false;    // statements prepared
    bool foreign = false;  // a statement could not be prepared: a database of some other program's making
    std::string path;
    std::string error;  // of the last failed step
    int failure = SQLITE_OK, sysErrno = 0;
    int busyTimeoutMs = 0;

    int Fail(int rc) {
        failure = rc;
        sysErrno = db ? sqlite3_system_errno(db.get()) : 0;
        error = Describe(db.get(), rc);
        return rc;
    }
    bool Full() const { return NoSpace(failure, sysErrno); }

    // A constant statement, prepared; null with `error` set on failure.
    Stmt Prepare(const char* sql, int& rc) {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db.get(), sql, -1, &s, nullptr);
        if (rc != SQLITE_OK) Fail(rc);
        return Stmt(s);
    }

    // Steps once and resets; SQLITE_DONE or SQLITE_ROW on success.
    int Run(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(rc);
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
        return Fail(rc);
    }

    int Setup() {
        int rc = SQLITE_OK;
        if ((rc = Pragma("PRAGMA journal_mode=WAL")) != SQLITE_OK ||
            (rc = Pragma("PRAGMA synchronous=FULL")) != SQLITE_OK || (rc = Pragma(kSchema)) != SQLITE_OK)
            return rc;
        // a small log: each commit adds a page to it, and on a nearly full disk its growth is what fails
        sqlite3_wal_autocheckpoint(db.get(), kLogPages);
        struct Want {
            Stmt& stmt;
            const char* sql;
        };
        for (Want w : {Want{begin, "BEGIN IMMEDIATE"}, Want{commit, "COMMIT"}, Want{rollback, "ROLLBACK"},
                       Want{upsert,
                            "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
                       Want{erase, "DELETE FROM prefs WHERE key = ?1"}}) {
            w.stmt = Prepare(w.sql, rc);
            if (rc != SQLITE_OK) {
                foreign = rc == SQLITE_ERROR;
                return rc;
            }
        }
        ready = true;
        return SQLITE_OK;
    }

    // The open waited for the lock already: a write does not stall the game for it again.
    int SetupWithoutWaiting() {
        sqlite3_busy_timeout(db.get(), 0);
        const int rc = Setup();
        sqlite3_busy_timeout(db.get(), busyTimeoutMs);
        return rc;
    }

    // Writes the memory values of `keys` (or their absence) in one transaction. A failed write never
    // reaches the automatic checkpoint, so on a full disk the log, which may hold most of the free
    // space, is emptied into the file and truncated, and the write tried once more.
    bool Commit(const std::unordered_set<std::string>& keys, const MemoryStore& values) {
        for (int attempt = 0;; ++attempt) {
            if ((ready || SetupWithoutWaiting() == SQLITE_OK) && Write(keys, values)) return true;
            if (attempt > 0 || !Full()) return false;
            if (sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) !=
                SQLITE_OK)
                return false;
        }
    }

    bool Write(const std::unordered_set<std::string>& keys, const MemoryStore& values) {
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
            const int failed = failure, sys = sysErrno;
            Run(rollback.get());
            error = why;
            failure = failed;
            sysErrno = sys;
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
// ever sees a half-made one; when another process got there first, its file is kept. `name` is
// what SQLite is given for `path`.
Status CreateFresh(const std::string& path, const std::string& name) {
    const std::string suffix = ".new-" + std::to_string(::getpid());
    const std::string tmp = path + suffix;
    RemoveWithSidecars(tmp);
    const int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Error{ErrnoText()};
    ::close(fd);
    std::string err;
    int rc = SQLITE_OK;
    {
        sqlite3* raw = nullptr;
        rc = sqlite3_open_v2((name + suffix).c_str(), &raw, SQLITE_OPEN_READWRITE, FolderVfs());
        DbHandle db(raw);
        if (rc == SQLITE_OK) rc = RunConst(db.get(), "PRAGMA journal_mode=WAL");
        if (rc == SQLITE_OK) rc = RunConst(db.get(), "PRAGMA synchronous=FULL");
        if (rc == SQLITE_OK) rc = RunConst(db.get(), kSchema);
        if (rc != SQLITE_OK) err = Describe(db.get(), rc);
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
    Debug::Warn("saved progress: " + why + "; changes are kept for this run only");
}

}  // namespace

SqliteStore::SqliteStore() = default;

SqliteStore::~SqliteStore() {
    if (db_ && !pending_.empty() && !db_->Commit(pending_, cache_))
        Debug::Warn("saved progress: " + std::to_string(pending_.size()) +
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
        LoadReadOnly(dataDir, path);
        return LogMemoryOnly("the data folder " + dataDir + " cannot be written (" + why + ")");
    }
    RemoveStaleNewFiles(dataDir);

    const Attempt first = TryOpen(dataDir, path, busyTimeoutMs);
    switch (first.outcome) {
        case Outcome::Ok:
            return;
        case Outcome::ReadOnly:
            LoadReadOnly(dataDir, path);
            return LogMemoryOnly(path + " cannot be written (" + first.reason + ")");
        case Outcome::Locked:
        case Outcome::Full:
        case Outcome::Failed:
            LoadReadOnly(dataDir, path);
            return LogMemoryOnly(path + " cannot be opened (" + first.reason + ")");
        case Outcome::Damaged:
            break;
    }
    const std::string damaged = path + " could not be read (" + first.reason + ")";
    const Result<std::string> aside = MoveAside(path);
    if (!aside) return LogMemoryOnly(damaged + " nor moved aside (" + aside.error() + ")");
    const std::string& moved = *aside;
    const Attempt second = TryOpen(dataDir, path, busyTimeoutMs);
    if (second.outcome != Outcome::Ok)
        return LogMemoryOnly(damaged + "; moved it to " + moved + " but a new file cannot be made (" +
                             second.reason + ")");
    Debug::Warn("saved progress: " + damaged + "; moved it to " + moved + " and started from defaults");
}

SqliteStore::Attempt SqliteStore::TryOpen(const std::string& dir, const std::string& path,
                                          int busyTimeoutMs) {
    db_.reset();
    cache_.Clear();
    Result<std::shared_ptr<const Folder>> folder = Folder::Open(dir);
    if (!folder) return {Outcome::Failed, folder.error()};
    const std::string name = (*folder)->Name(kFileName);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return {Outcome::Failed, ErrnoText()};
        if (const Status created = CreateFresh(path, name); !created)
            return {Outcome::Failed, created.error()};
    } else if (!S_ISREG(st.st_mode)) {
        return {Outcome::Damaged, "it is not a regular file"};
    } else if (st.st_size == 0) {
        // SQLite would take an empty file as a new database; this store never leaves one
        return {Outcome::Damaged, "the file is empty"};
    }

    auto db = std::make_unique<Db>(std::move(*folder));
    db->path = path;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE, FolderVfs());
    db->db.reset(raw);
    if (rc != SQLITE_OK) {
        db->Fail(rc);
    } else {
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_busy_timeout(raw, db->busyTimeoutMs = busyTimeoutMs);
        if (sqlite3_db_readonly(raw, "main") == 1) return {Outcome::ReadOnly, "the file is read-only"};
        std::string check;
        rc = db->Pragma("PRAGMA integrity_check", &check);
        if (rc == SQLITE_OK && check != "ok") return {Outcome::Damaged, "it fails its integrity check"};
        if (rc == SQLITE_OK) rc = db->Setup();
        if (rc == SQLITE_OK) {
            if ((rc = LoadRows(raw, cache_)) == SQLITE_DONE) {
                db_ = std::move(db);
                return {Outcome::Ok, {}};
            }
            cache_.Clear();
            db->Fail(rc);
            db->foreign = rc == SQLITE_ERROR;
        }
    }
    if (db->foreign) return {Outcome::Damaged, db->error};
    const Outcome outcome = Classify(db->failure, db->sysErrno);
    // Another program holds the file, or there is no room for its log: it is read as it stands,
    // and the writes wait for the lock or the space, each trying again.
    if ((outcome != Outcome::Locked && outcome != Outcome::Full) || !LoadReadOnly(dir, path))
        return {outcome, db->error};
    db_ = std::move(db);
    return {Outcome::Ok, {}};
}

// Best effort for a file that cannot be written now: the saved values, if they can be read.
bool SqliteStore::LoadReadOnly(const std::string& dir, const std::string& path) {
    cache_.Clear();
    if (::access(path.c_str(), R_OK) != 0) return false;
    const Result<std::shared_ptr<const Folder>> folder = Folder::Open(dir);
    if (!folder) return false;
    const std::string name = (*folder)->Name(kFileName);
    // Immutable reads need no -shm file (none can be made here) but skip the -wal, so an ordinary
    // read goes first when there is a -wal to read; it would leave new -wal/-shm files otherwise.
    struct stat wal {};
    const bool hasWal = ::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
    for (bool immutable : {false, true}) {
        if (!immutable && !hasWal) continue;
        const std::string uri = immutable ? "file:" + UriPath(name) + "?immutable=1" : name;
        sqlite3* raw = nullptr;
        const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
        DbHandle db;
        const bool opened = sqlite3_open_v2(uri.c_str(), &raw, flags, FolderVfs()) == SQLITE_OK;
        db.reset(raw);
        if (opened && LoadRows(db.get(), cache_) == SQLITE_DONE) return true;
        cache_.Clear();
    }
    return false;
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
        fullTold_ = false;
        return true;
    }
    if (Tell())
        Debug::Warn("saved progress: " + std::to_string(pending_.size()) +
                    " changes could not be written to " + db_->path + " (" + db_->error +
                    "); they are kept in memory and written with the next change");
    return false;
}

bool SqliteStore::Save(std::string_view key) {
    if (!db_) return false;
    pending_.emplace(key);
    if (batchDepth_ > 0) return true;
    if (db_->Commit(pending_, cache_)) {
        pending_.clear();
        fullTold_ = false;
        return true;
    }
    if (Tell())
        Debug::Warn("saved progress: \"" + std::string(key) + "\" could not be written to " + db_->path +
                    " (" + db_->error + "); it is kept in memory and written with the next change");
    return false;
}

// A full disk is told once, until a write gets through again; any other failure every time.
bool SqliteStore::Tell() {
    const bool full = db_->Full();
    const bool tell = !full || !fullTold_;
    fullTold_ = full;
    return tell;
}

}  // namespace engine
