/*
 * Keeps recent log lines in memory and passes each one to standard output, a file and a listener,
 * as configured. Everything lives in one LogState behind one mutex. The file's size is counted
 * here, starting from its size at opening, and that count decides when RotateIfFull moves it
 * aside.
 */
#include "engine/core/Debug.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool console = false;
    FILE* file = nullptr;
    std::string path;
    size_t fileBytes = 0;
    size_t rotateBytes = Debug::kRotateBytes;
    std::function<void(const std::string&)> listener;
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: threads may log during exit
    return *state;
}

// owner-only like the saved progress: the log tells what the player did
FILE* OpenLog(const std::string& path, size_t& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    struct stat st {};
    FILE* f = ::fstat(fd, &st) == 0 ? ::fdopen(fd, "a") : nullptr;
    // When fdopen fails the descriptor is still owned here, so it has to be closed by hand.
    if (!f) {
        ::close(fd);
        return nullptr;
    }
    // What earlier runs wrote counts towards the limit too.
    bytes = size_t(st.st_size);
    return f;
}

// Under the lock. When no fresh file can be made the lines go on into the full one rather than
// nowhere.
void RotateIfFull(LogState& s, size_t adding) {
    // An empty file is never rotated, so a line longer than the limit still gets written. With a
    // limit of 100 and 90 bytes used, 10 more fit and 11 rotate.
    if (s.fileBytes == 0 || s.fileBytes + adding <= s.rotateBytes) return;
    const std::string older = s.path + ".1";
    std::fclose(s.file);
    ::rename(s.path.c_str(), older.c_str());
    // If the rename failed, this reopens the same full file and appends to it.
    s.file = OpenLog(s.path, s.fileBytes);
    if (!s.file && ::rename(older.c_str(), s.path.c_str()) == 0) s.file = OpenLog(s.path, s.fileBytes);
}

}  // namespace

void Debug::Log(std::string_view line) {
    LogState& s = State();
    std::string text(line);
    std::function<void(const std::string&)> listener;
    {
        std::lock_guard lock(s.mutex);
        s.lines.push_back(text);
        if (s.lines.size() > Debug::kKeptLines) s.lines.pop_front();
        if (s.console) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
        if (s.file) RotateIfFull(s, text.size() + 1);
        // Checked again because rotation leaves the file null when neither open succeeds; later
        // lines then skip the file until SetFile.
        if (s.file) {
            std::fwrite(text.data(), 1, text.size(), s.file);
            std::fputc('\n', s.file);
            std::fflush(s.file);
            s.fileBytes += text.size() + 1;
        }
        // Copied under the lock but called after it is released: a listener that logs would
        // otherwise lock the same non-recursive mutex twice.
        listener = s.listener;
    }
    if (listener) listener(text);
}

void Debug::Warn(std::string_view line) {
    // Log takes the lock itself, so it runs before the console flag is read under a lock of its
    // own.
    Log(line);
    bool console = false;
    {
        std::lock_guard lock(State().mutex);
        console = State().console;
    }
    if (console) return;
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void Debug::SetConsole(bool on) {
    std::lock_guard lock(State().mutex);
    State().console = on;
}

Status Debug::SetFile(const std::string& path, size_t rotateBytes) {
    size_t bytes = 0;
    // The new file is opened before the old one is closed, so a failure leaves the current log
    // running.
    FILE* f = OpenLog(path, bytes);
    if (!f) return Error{"log file " + path + " cannot be opened"};
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = f;
    s.path = path;
    s.fileBytes = bytes;
    s.rotateBytes = rotateBytes;
    return Ok();
}

void Debug::CloseFile() {
    std::lock_guard lock(State().mutex);
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

std::vector<std::string> Debug::Lines() {
    std::lock_guard lock(State().mutex);
    return {State().lines.begin(), State().lines.end()};
}

bool Debug::Contains(std::string_view line) {
    return Count(line) > 0;
}

size_t Debug::Count(std::string_view line) {
    std::lock_guard lock(State().mutex);
    size_t n = 0;
    // Counts exact matches of whole lines, and only among those still kept in memory.
    for (const auto& l : State().lines) n += (l == line);
    return n;
}

void Debug::Clear() {
    std::lock_guard lock(State().mutex);
    State().lines.clear();
}

void Debug::SetListener(std::function<void(const std::string&)> listener) {
    std::lock_guard lock(State().mutex);
    State().listener = std::move(listener);
}

}  // namespace engine
