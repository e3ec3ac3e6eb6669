#include "engine/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>

namespace engine {
namespace {

std::string ErrnoText(int err = errno) {
    return std::system_category().message(err);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// Creates every missing level of `dir`, owner-only whatever the umask (which could also take the
// owner's own rights); false when it is not a folder in the end.
bool MakeFolder(const std::string& dir) {
    struct stat st {};
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/') continue;
        const std::string part = dir.substr(0, i);
        if (::mkdir(part.c_str(), 0700) == 0)
            ::chmod(part.c_str(), 0700);
        else if (errno != EEXIST)
            return false;
    }
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An flock without waiting: 0, or why not (EWOULDBLOCK: someone else has it).
int TryLock(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

// A regular file at `path` (never through a link), open with `flags`; -1 with `why` otherwise.
int OpenFile(const std::string& path, int flags, std::string& why) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = errno == ELOOP ? "it is a link" : errno == EISDIR ? "it is a folder" : ErrnoText();
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
    ::close(fd);
    why = "it is not a plain file";
    return -1;
}

}  // namespace

// The lock is an flock on the data folder itself, through a read-only descriptor of the directory:
// nothing done to the lock file (another user's, read-only, a link or a folder in its place, deleted
// while a game runs) lets a second game in, and the folder cannot be removed while it holds the
// progress. The lock file is locked too where it can be opened: it is the one lock on file systems that
// refuse a lock on a directory (NFS wants a descriptor open for writing), and it holds the holder's id
// for the second game's message. Only the holder of the folder replaces a lock file it cannot write.
DataFolderLock::DataFolderLock(const std::string& dataDir, const std::string& fileName) {
    Take(dataDir, fileName);
    if (state_ == State::Held) return;
    if (fileFd_ >= 0) ::close(fileFd_);
    if (dirFd_ >= 0) ::close(dirFd_);
    fileFd_ = dirFd_ = -1;
}

DataFolderLock::~DataFolderLock() {
    if (fileFd_ >= 0) ::close(fileFd_);
    if (dirFd_ >= 0) ::close(dirFd_);
}

void DataFolderLock::Take(const std::string& dataDir, const std::string& fileName) {
    if (dataDir.empty() || !MakeFolder(dataDir)) return;
    const std::string file = JoinPath(dataDir, fileName);
    dirFd_ = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int openErr = dirFd_ >= 0 ? 0 : errno;
    // Others could plant a progress file in it. A folder of this game's making never is, and one
    // found so is not tightened behind its owner's back: it may be shared on purpose.
    struct stat folder {};
    if ((dirFd_ >= 0 ? ::fstat(dirFd_, &folder) : ::stat(dataDir.c_str(), &folder)) == 0 &&
        (folder.st_mode & S_IWOTH)) {
        state_ = State::Refused;
        problem_ = "the data folder " + dataDir +
                   " can be written by other users; make it yours only (chmod 700 " + dataDir + ")";
        return;
    }
    const int folderErr = dirFd_ >= 0 ? TryLock(dirFd_) : openErr;
    // a folder this process can neither open nor write leaves the store nothing to save
    if (dirFd_ < 0 && ::access(dataDir.c_str(), W_OK | X_OK) != 0) return;
    if (folderErr == EWOULDBLOCK) return ReadHolder(file);

    std::string why;
    fileFd_ = OpenFile(file, O_RDWR | O_CREAT, why);
    struct stat st {};
    const bool folderInPlace = ::lstat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (fileFd_ < 0 && folderErr == 0 && !folderInPlace && ::unlink(file.c_str()) == 0)
        fileFd_ = OpenFile(file, O_RDWR | O_CREAT | O_EXCL, why);
    const int fileErr = fileFd_ >= 0 ? TryLock(fileFd_) : 0;
    if (fileErr == EWOULDBLOCK) return ReadHolder(file);
    if (folderErr != 0 && fileFd_ < 0) {
        state_ = State::Refused;
        problem_ = "the lock file " + file + " cannot be used (" + why + "); remove it";
        return;
    }
    if (folderErr != 0 && fileErr != 0) {
        state_ = State::Refused;
        problem_ = "the data folder " + dataDir + " cannot be locked (" + ErrnoText(fileErr) +
                   "); use a folder on a local disk";
        return;
    }
    state_ = State::Held;
    // the id is for the message of a second process only; failing to write it changes nothing
    const std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const bool noted =
        fileFd_ >= 0 && ::ftruncate(fileFd_, 0) == 0 && ::pwrite(fileFd_, pid.data(), pid.size(), 0) > 0;
}

void DataFolderLock::ReadHolder(const std::string& file) {
    state_ = State::Busy;
    std::string why;
    const int fd = OpenFile(file, O_RDONLY, why);
    if (fd < 0) return;
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    for (ssize_t i = 0; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i) holder_ += text[i];
    ::close(fd);
}

}  // namespace engine
