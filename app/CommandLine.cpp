#include "app/CommandLine.h"

#include <cstdio>

namespace app {

engine::Result<WindowSize> ParseWindowSize(const std::string& text) {
    const engine::Error refused{"expected a size like 1280x720, found " + text};
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return refused;
    if (w < 160 || h < 90 || w > 16384 || h > 16384) return refused;
    return WindowSize{w, h};
}

}  // namespace app
