#pragma once
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/prefs/TempDir.h"

namespace prefs_test {

// A disk of a few kilobytes that a test can fill: a tmpfs, mounted in a mount namespace of the test
// process's own, so that it goes with the process and its children (the game) see it. Mounting
// needs root; unavailable() says why not.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes) {
        if (::geteuid() != 0) {
            why_ = "a small disk needs root to mount it";
            return;
        }
        static const int privateMounts = OwnMounts();
        if (privateMounts != 0) {
            why_ = std::string("no mount namespace of its own (") + std::strerror(privateMounts) + ")";
            return;
        }
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
        if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            why_ = std::string("no tmpfs (") + std::strerror(errno) + ")";
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::string& unavailable() const { return why_; }
    const std::string& path() const { return dir_.path(); }
    std::string operator/(const std::string& name) const { return dir_ / name; }

    // Takes all but `leave` bytes of the free space, in a file of its own.
    void Fill(size_t leave = 0) {
        struct statvfs fs {};
        if (::statvfs(path().c_str(), &fs) != 0) return;
        const size_t free = static_cast<size_t>(fs.f_bavail) * fs.f_frsize;
        const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const std::vector<char> block(4096, 'f');
        for (size_t left = free > leave ? free - leave : 0; left > 0;) {
            const ssize_t n = ::write(fd, block.data(), std::min(left, block.size()));
            if (n <= 0) break;
            left -= static_cast<size_t>(n);
        }
        ::close(fd);
    }
    void Free() { ::unlink(Filler().c_str()); }

private:
    static int OwnMounts() {
        if (::unshare(CLONE_NEWNS) != 0) return errno;
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? 0 : errno;
    }
    std::string Filler() const { return dir_ / "filler"; }

    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace prefs_test
