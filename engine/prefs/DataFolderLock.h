#pragma once
#include <string>

namespace engine {

// One running game per data folder: each keeps its values in memory and writes them back key by
// key, so two at once would overwrite each other's counters. The system drops the lock when the
// holder dies, even by SIGKILL.
class DataFolderLock {
public:
    enum class State {
        Held,      // this process has the folder
        Busy,      // another process has it
        NoFolder,  // none known, or it cannot be made or used: the store keeps the run in memory and says why
        Refused,   // the folder cannot be locked; problem() says why and what to do
    };

    // Makes the folder (owner-only) when missing; never blocks. `fileName`: the lock file in it.
    DataFolderLock(const std::string& dataDir, const std::string& fileName);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }
    // Busy: the holder's process id as it wrote it, empty when unknown.
    const std::string& holder() const { return holder_; }
    // Refused: one line naming the folder or the lock file and what to do.
    const std::string& problem() const { return problem_; }

private:
    void Take(const std::string& dataDir, const std::string& fileName);
    void ReadHolder(const std::string& file);

    int dirFd_ = -1, fileFd_ = -1;
    State state_ = State::NoFolder;
    std::string holder_, problem_;
};

}  // namespace engine
