#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// The engine's log: plain lines, no levels. Thread-safe; the latest kKeptLines lines are kept so
// tests and scenarios can look for them (a long session must not grow without end), and every
// line is echoed to the console and a file when asked.
class Debug {
public:
    static constexpr size_t kKeptLines = 100000;
    // A log file past this size moves to "<path>.1" (replacing the one before) and starts again,
    // so a game played every day keeps its latest runs without filling the disk.
    static constexpr size_t kRotateBytes = 1 << 20;

    static void Log(std::string_view line);
    // A line the player should see even when the log stays off the terminal (the game plays on
    // without something it wanted): logged, and written to standard error unless the console
    // already echoes it.
    static void Warn(std::string_view line);

    static void SetConsole(bool on);
    // Appends to the file, so the lines of a run that crashed are still there after a restart; a
    // new file is owner-only. An error when the file cannot be opened.
    static Status SetFile(const std::string& path, size_t rotateBytes = kRotateBytes);
    static void CloseFile();

    static std::vector<std::string> Lines();
    static bool Contains(std::string_view line);
    static size_t Count(std::string_view line);
    static void Clear();

    // Extra listener for every line (tests, the windowed console); empty function removes it.
    static void SetListener(std::function<void(const std::string&)> listener);
};

}  // namespace engine
