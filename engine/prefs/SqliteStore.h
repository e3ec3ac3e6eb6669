#pragma once
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/prefs/KeyValueStore.h"
#include "engine/prefs/MemoryStore.h"

namespace engine {

// Where a program's saved data lives unless told otherwise: $XDG_DATA_HOME/<folder>, else
// $HOME/.local/share/<folder>; empty when no home folder can be found.
std::string DefaultDataDir(const std::string& folder);

// Saved values in <data dir>/progress.db (SQLite, WAL, synchronous=FULL). Reads are served from
// memory; every change is committed before Set or Delete returns (in a batch, before EndBatch).
// Trouble never reaches the caller: a file SQLite finds malformed is moved aside and play starts
// from defaults; a file another program holds, or on a full disk, is read and written as soon as a
// later write can be; a file that cannot be opened at all stays as it is, and an unusable folder or
// a failed write leaves the values in memory for the run. Each of these is one log line, and a disk
// that stays full is told once.
//
// Several processes may share a folder (SQLite's locks, a busy timeout); each sees the file as it
// was when it opened, and the last write of a key wins, which is why the game holds a
// DataFolderLock. Main thread only.
class SqliteStore final : public KeyValueStore {
public:
    static constexpr const char* kFileName = "progress.db";
    static constexpr int kDefaultBusyTimeoutMs = 2000;

    // Never throws and never fails: at worst the store keeps values in memory (persistent() false).
    static std::unique_ptr<KeyValueStore> Open(const std::string& dataDir,
                                               int busyTimeoutMs = kDefaultBusyTimeoutMs);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<Value> Get(std::string_view key) const override { return cache_.Get(key); }
    const Value* Find(std::string_view key) const override { return cache_.Find(key); }
    bool Set(std::string_view key, Value value) override;
    bool Delete(std::string_view key) override;
    std::vector<std::string> Keys() const override { return cache_.Keys(); }
    bool persistent() const override { return db_ != nullptr; }
    void BeginBatch() override { ++batchDepth_; }
    bool EndBatch() override;

private:
    struct Db;
    struct Attempt;

    SqliteStore();
    void Start(const std::string& dataDir, int busyTimeoutMs);
    Attempt TryOpen(const std::string& dir, const std::string& path, int busyTimeoutMs);
    bool LoadReadOnly(const std::string& dir, const std::string& path);
    bool Save(std::string_view key);
    bool Tell();

    std::unique_ptr<Db> db_;  // null: memory only
    MemoryStore cache_;
    // Keys whose value in memory may differ from the file (a write failed); retried with every write.
    std::unordered_set<std::string> pending_;
    int batchDepth_ = 0;     // inside a batch, changes wait in pending_ for its end
    bool fullTold_ = false;  // the player knows the disk is full
};

}  // namespace engine
