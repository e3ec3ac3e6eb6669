/*
 * Checks where the game looks for its content folder. The parameterised test builds a small folder
 * tree under a new temporary root, asks FindContentDir for the answer from an executable path in
 * that tree, and removes the tree again. The last test covers ContentDir and ContentPath, which
 * also take the folder from an environment variable.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "game/content/ContentPath.h"

namespace fs = std::filesystem;

namespace {

// One folder tree and the answer expected in it. The paths are relative to the root, and the
// defaults let a case name just the members it needs, in the order declared here.
struct Layout {
    // Also becomes the name of the test case, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::vector<std::string> folders = {};  // made under a fresh root
    std::vector<std::string> files = {};
    const char* link = nullptr;  // made as a link to linkTarget
    const char* linkTarget = nullptr;
    // No file is made at this path, so the search has to work from the path alone.
    const char* executable;
    const char* expected;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside Layout; without it a
// failure would print the raw bytes of the struct.
void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

class FindContentDirTest : public ::testing::TestWithParam<Layout> {};

TEST_P(FindContentDirTest, FindsTheContentFromTheExecutable) {
    const Layout& c = GetParam();
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a string that
    // can be changed.
    std::string pattern = (fs::temp_directory_path() / "roadhaul-layout-XXXXXX").string();
    // The temporary folder may itself be reached through a link. The root is resolved first,
    // because the answer comes back with links resolved and would otherwise not compare equal.
    const fs::path root = fs::canonical(::mkdtemp(pattern.data()));
    for (const auto& folder : c.folders) fs::create_directories(root / folder);
    for (const auto& file : c.files) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "{}";
    }
    if (c.link) {
        fs::create_directories((root / c.link).parent_path());
        // The folders are made before this, so the target exists by the time the link points at
        // it.
        fs::create_directory_symlink(root / c.linkTarget, root / c.link);
    }

    // An expectation, not an assertion, so a wrong answer still reaches the line that removes the
    // tree.
    EXPECT_EQ(game::FindContentDir(root / c.executable), root / c.expected);
    fs::remove_all(root);
}

// The search starts beside the folder that holds the executable and climbs. For
// build/tests/game/content/test_game_content it passes build/tests/game/share and
// build/tests/share before it finds build/share/roadhaul. When nothing is found the first place
// looked at is returned, as in opt/game/share/roadhaul for opt/game/bin/roadhaul.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FindContentDirTest,
    ::testing::Values(Layout{.name = "Installed",
                             .folders = {"usr/bin", "usr/share/roadhaul"},
                             .executable = "usr/bin/roadhaul",
                             .expected = "usr/share/roadhaul"},
                      Layout{.name = "TheExecutablesOwnFolderIsNotSearched",
                             .folders = {"usr/bin/share/roadhaul", "usr/share/roadhaul"},
                             .executable = "usr/bin/roadhaul",
                             .expected = "usr/share/roadhaul"},
                      Layout{.name = "ATestDeepInABuildTree",
                             .folders = {"build/share/roadhaul", "build/tests/game/content"},
                             .executable = "build/tests/game/content/test_game_content",
                             .expected = "build/share/roadhaul"},
                      Layout{.name = "TheNearestFolderWins",
                             .folders = {"a/share/roadhaul", "a/b/share/roadhaul"},
                             .executable = "a/b/bin/roadhaul",
                             .expected = "a/b/share/roadhaul"},
                      Layout{.name = "ALinkedFolderIsNamedByItsTarget",
                             .folders = {"repo/content", "repo/build/app"},
                             .link = "repo/build/share/roadhaul",
                             .linkTarget = "repo/content",
                             .executable = "repo/build/app/roadhaul",
                             .expected = "repo/content"},
                      Layout{.name = "AFileOfThatNameIsNotAFolder",
                             .folders = {"opt/game/bin", "opt/share/roadhaul"},
                             .files = {"opt/game/share/roadhaul"},
                             .executable = "opt/game/bin/roadhaul",
                             .expected = "opt/share/roadhaul"},
                      Layout{.name = "NoneFoundNamesTheInstalledPlace",
                             .folders = {"opt/game/bin"},
                             .executable = "opt/game/bin/roadhaul",
                             .expected = "opt/game/share/roadhaul"}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

TEST(ContentDir, TheEnvironmentOverridesAndABuildTreeFindsTheRepositorysContent) {
    setenv("ROADHAUL_CONTENT_DIR", "/somewhere/else", 1);
    EXPECT_EQ(game::ContentDir(), "/somewhere/else");
    EXPECT_EQ(game::ContentPath("levels.json"), "/somewhere/else/levels.json");
    setenv("ROADHAUL_CONTENT_DIR", "", 1);
    if (const char* source = std::getenv("ROADHAUL_SOURCE_DIR")) {  // set under CTest
        // Compares the folders on disk and not their spelling, so a path that goes through a link
        // still matches.
        EXPECT_TRUE(fs::equivalent(game::ContentDir(), fs::path(source) / "content"));
    }
    EXPECT_TRUE(fs::is_regular_file(game::ContentPath("levels.json")));
    // The environment belongs to the whole process, so the variable must not stay set for later
    // tests.
    unsetenv("ROADHAUL_CONTENT_DIR");
}

}  // namespace
