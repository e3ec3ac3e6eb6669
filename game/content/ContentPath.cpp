/*
 * Locates the content folder, walking up from the executable unless the environment variable names
 * one, and builds file paths inside it.
 */
#include "game/content/ContentPath.h"

#include <cstdlib>
#include <system_error>

namespace game {

namespace fs = std::filesystem;

fs::path FindContentDir(const fs::path& executable) {
    const fs::path installed = executable.parent_path().parent_path();
    std::error_code ec;
    for (fs::path dir = installed;; dir = dir.parent_path()) {
        const fs::path candidate = dir / ROADHAUL_CONTENT_SUBDIR;
        if (fs::is_directory(candidate, ec)) {
            // the real folder, so messages name the files a player or developer would edit
            const fs::path real = fs::canonical(candidate, ec);
            return ec ? candidate : real;
        }
        // The root is its own parent and a relative path ends up empty; either one stops the walk.
        if (dir == dir.parent_path() || dir.empty()) break;
    }
    return installed / ROADHAUL_CONTENT_SUBDIR;
}

fs::path ContentDir() {
    if (const char* dir = std::getenv("ROADHAUL_CONTENT_DIR"); dir && *dir) return dir;
    // Searched once per run, while the variable above is read on every call.
    static const fs::path found = [] {
        std::error_code ec;
        const fs::path self = fs::read_symlink("/proc/self/exe", ec);
        // If the link cannot be read, the bare name makes the search look in the working
        // directory.
        return FindContentDir(ec ? fs::path("roadhaul") : self);
    }();
    return found;
}

std::string ContentPath(const std::string& file) {
    return (ContentDir() / file).string();
}

}  // namespace game
