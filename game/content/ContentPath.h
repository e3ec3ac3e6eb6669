#pragma once
#include <filesystem>
#include <string>

namespace game {

// The content folder: $ROADHAUL_CONTENT_DIR when set and not empty, else the source tree's
// content/ as it was when the build was configured. One rule for play, tests and scenarios.
std::filesystem::path ContentDir();

// A file of the content folder.
std::string ContentPath(const std::string& file);

}  // namespace game
