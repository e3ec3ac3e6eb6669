#include "engine/core/Debug.h"

#include <fcntl.h>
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
    std::function<void(const std::string&)> listener;
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: threads may log during exit
    return *state;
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
        if (s.file) {
            std::fwrite(text.data(), 1, text.size(), s.file);
            std::fputc('\n', s.file);
            std::fflush(s.file);
        }
        listener = s.listener;
    }
    if (listener) listener(text);
}

void Debug::SetConsole(bool on) {
    std::lock_guard lock(State().mutex);
    State().console = on;
}

Status Debug::SetFile(const std::string& path) {
    // owner-only like the saved progress: the log tells what the player did
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FILE* f = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!f) {
        if (fd >= 0) ::close(fd);
        return Error{"log file " + path + " cannot be opened"};
    }
    std::lock_guard lock(State().mutex);
    if (State().file) std::fclose(State().file);
    State().file = f;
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
