#pragma once
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/core/Result.h"

namespace app {

// The project's one version number, from the top CMakeLists.txt.
const char* Version();

struct WindowSize {
    int width = 0, height = 0;
};

// "WxH", from 160x90 to 16384x16384.
engine::Result<WindowSize> ParseWindowSize(const std::string& text);

// What the command line asks for: a run with these options, or an answer printed at once (the
// help, the version, the manual page, or a refusal of one line with exit code 2).
struct CommandLine {
    bool run = false;
    Options options;
    int exitCode = 0;
    std::string out;  // for standard output, when not running
    std::string err;  // one line for standard error, when refused
};

// `args` without the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Both read the one table of options that the parser is built from.
std::string HelpText();
std::string ManPage();  // roff for section 6

}  // namespace app
