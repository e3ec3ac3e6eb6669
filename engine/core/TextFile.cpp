#include "engine/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace engine {

namespace {

// What a file that is not a regular one is, in the words of the error.
std::string NotRegular(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kKB = 1024, kMB = kKB * kKB;
    if (bytes >= kMB && bytes % kMB == 0) return std::to_string(bytes / kMB) + " MB";
    if (bytes >= kKB && bytes % kKB == 0) return std::to_string(bytes / kKB) + " KB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

Result<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes) {
    const Error unreadable{"cannot be read"};
    // Looked at before it is opened: opening a pipe waits for a writer, and opening a device may
    // do something to it.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return unreadable;
    if (!S_ISREG(st.st_mode)) return Error{NotRegular(st)};
    // Non-blocking, and looked at again once open, in case another file took the name between.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return unreadable;
    if (::fstat(fd.get(), &st) != 0) return unreadable;
    if (!S_ISREG(st.st_mode)) return Error{NotRegular(st)};
    const Error tooLarge{"is larger than " + SizeText(maxBytes)};
    if (st.st_size > 0 && static_cast<std::size_t>(st.st_size) > maxBytes) return tooLarge;

    // The size it had is only a hint: the file may grow while it is read.
    std::string text;
    text.resize(std::min(static_cast<std::size_t>(st.st_size), maxBytes) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == text.size()) {
            if (have > maxBytes) return tooLarge;
            text.resize(std::min(text.size() * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(fd.get(), text.data() + have, text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return unreadable;
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > maxBytes) return tooLarge;
    text.resize(have);
    return text;
}

}  // namespace engine
