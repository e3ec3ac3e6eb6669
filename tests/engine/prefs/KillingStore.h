#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/prefs/KeyValueStore.h"
#include "engine/prefs/SqliteStore.h"

namespace prefs_test {

// A store that dies by SIGKILL as one of its changes begins, the way a player's machine may die
// at any write. Once armed it counts every call that may reach the disk (Set, Delete, BeginBatch,
// EndBatch) from 1, and the call numbered `killAt` never runs; 0 never kills.
class KillingStore final : public engine::KeyValueStore {
public:
    KillingStore(std::unique_ptr<engine::KeyValueStore> inner, int killAt)
        : inner_(std::move(inner)), killAt_(killAt) {}

    void Arm() {
        armed_ = true;
        changes_ = 0;
    }
    int changes() const { return changes_; }

    std::optional<Value> Get(std::string_view key) const override { return inner_->Get(key); }
    const Value* Find(std::string_view key) const override { return inner_->Find(key); }
    bool Set(std::string_view key, Value value) override {
        Change();
        return inner_->Set(key, std::move(value));
    }
    bool Delete(std::string_view key) override {
        Change();
        return inner_->Delete(key);
    }
    std::vector<std::string> Keys() const override { return inner_->Keys(); }
    bool persistent() const override { return inner_->persistent(); }
    void BeginBatch() override {
        Change();
        inner_->BeginBatch();
    }
    bool EndBatch() override {
        Change();
        return inner_->EndBatch();
    }

private:
    void Change() {
        if (armed_ && ++changes_ == killAt_) ::raise(SIGKILL);
    }

    std::unique_ptr<engine::KeyValueStore> inner_;
    int killAt_;
    bool armed_ = false;
    int changes_ = 0;
};

struct KilledRun {
    bool returned = false;  // `body` came back (the kill point, if any, was not reached)
    bool ok = false;        // what `body` answered
    int changes = 0;        // the changes counted after Arm, when `body` came back
    bool killed = false;    // the child died by SIGKILL, as it always should
};

// Runs `body` in a child over a KillingStore on the SqliteStore of `dir`; `body` arms the store
// where counting should begin. The child dies by SIGKILL at change `killAt`, or else as soon as
// `body` has returned, so the store is never closed cleanly either way.
inline KilledRun RunThenKill(const std::string& dir, int killAt,
                             const std::function<bool(const std::shared_ptr<KillingStore>&)>& body) {
    KilledRun run;
    int ready[2];
    if (::pipe(ready) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        std::shared_ptr<KillingStore> store;  // open until the kill
        int answer[2] = {0, 0};
        try {
            store = std::make_shared<KillingStore>(engine::SqliteStore::Open(dir), killAt);
            answer[0] = body(store) ? 1 : 0;
            answer[1] = store->changes();
        } catch (...) {
        }
        if (::write(ready[1], answer, sizeof answer) != sizeof answer) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    int answer[2] = {};
    run.returned = ::read(ready[0], answer, sizeof answer) == sizeof answer;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(ready[0]);
    run.ok = run.returned && answer[0] == 1;
    run.changes = answer[1];
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return run;
}

// Runs `writes` against the store in a child, then kills the child with SIGKILL as soon as they
// have returned; false if they did not all succeed.
inline bool WriteThenKill(const std::string& dir, const std::function<bool(engine::KeyValueStore&)>& writes) {
    const KilledRun run = RunThenKill(dir, 0, [&](const std::shared_ptr<KillingStore>& store) {
        store->Arm();
        return writes(*store);
    });
    return run.ok && run.killed;
}

}  // namespace prefs_test
