#pragma once
#include <filesystem>
#include <string>

namespace game {

// The content folder: $ROADHAUL_CONTENT_DIR when set and not empty, else the one found from the
// running executable (FindContentDir). One rule for play, tests and scenarios.
std::filesystem::path ContentDir();

// The content folder for an executable at `executable`: share/roadhaul beside its folder's parent
// (an installed game: bin/roadhaul and share/roadhaul), else in the nearest folder above that
// holds one (a build tree links its share/roadhaul to the repository's content). When there is
// none, the installed place, so a missing file is named where the game looked first.
std::filesystem::path FindContentDir(const std::filesystem::path& executable);

// A file of the content folder.
std::string ContentPath(const std::string& file);

}  // namespace game
