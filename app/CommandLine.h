#pragma once
#include <string>

#include "engine/core/Result.h"

namespace app {

// The values of the command line that CLI11's own checks do not read.

struct WindowSize {
    int width = 0, height = 0;
};

// "WxH", from 160x90 to 16384x16384.
engine::Result<WindowSize> ParseWindowSize(const std::string& text);

}  // namespace app
