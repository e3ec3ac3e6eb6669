#pragma once
#include <cstddef>
#include <string>

#include "engine/core/Result.h"

namespace engine {

// The whole of a file that a person wrote, read only when it is a regular file of at most
// `maxBytes`: a pipe or a device would block or never end, and a file of gigabytes would take the
// memory with it. The error reads after the file's name: "cannot be read", "is a folder, not a
// file", "is not a regular file", "is larger than 4 MB".
Result<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes);

// "4 MB", "512 KB", "100 bytes": a limit as the error words it.
std::string SizeText(std::size_t bytes);

}  // namespace engine
