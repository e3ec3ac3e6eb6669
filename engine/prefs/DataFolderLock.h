#pragma once
#include <string>

namespace engine {

// One running game per data folder: each keeps its values in memory and writes them back key by
// key, so two at once would overwrite each other's counters. The lock is an flock on a file of the
// program's naming in the folder, which the system drops when the holder dies, even by SIGKILL.
class DataFolderLock {
public:
    enum class State {
        Held,      // this process has the folder
        Busy,      // another process has it
        Unusable,  // no lock could be made (no folder, not a folder, read-only...); the store says why
    };
    // Makes the folder (owner-only) when missing; never blocks. `fileName`: the lock file in it.
    DataFolderLock(const std::string& dataDir, const std::string& fileName);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }
    // Busy: the holder's process id as it wrote it, empty when unknown.
    const std::string& holder() const { return holder_; }

private:
    int fd_ = -1;
    State state_ = State::Unusable;
    std::string holder_;
};

}  // namespace engine
