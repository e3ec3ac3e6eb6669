/*
 * Gives a test a real folder on disk that lasts as long as the object, plus helpers that read and
 * write whole files in it. The destructor deletes the tree, so paths built from the object are
 * valid only while it lives, and copying is barred because two owners would delete the same
 * folder.
 */
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace prefs_test {

// A fresh folder under the system temp dir, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, and path_ is set
        // only once the final name is known.
        std::string pattern = (std::filesystem::temp_directory_path() / "roadhaul-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Must come before remove_all, since entries can't be deleted from a folder without write
        // permission.
        Unlock(path_);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    // Tests make folders read-only; removal needs them writable again.
    static void Unlock(const std::filesystem::path& p) {
        std::error_code ec;
        // symlink_status doesn't follow links, so a link to a folder elsewhere is neither opened
        // up nor walked into.
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(p, ec))) return;
        std::filesystem::permissions(p, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ec);
        for (const auto& e : std::filesystem::directory_iterator(p, ec)) Unlock(e.path());
    }
    std::string path_;
};

inline std::string ReadAll(const std::string& path) {
    std::error_code ec;
    // A missing file reads as an empty string, just like an empty file.
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace prefs_test
