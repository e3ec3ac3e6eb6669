#include "game/content/ContentPath.h"

#include <cstdlib>

namespace game {

std::filesystem::path ContentDir() {
    if (const char* dir = std::getenv("ROADHAUL_CONTENT_DIR"); dir && *dir) return dir;
    return ROADHAUL_DEFAULT_CONTENT_DIR;
}

std::string ContentPath(const std::string& file) {
    return (ContentDir() / file).string();
}

}  // namespace game
