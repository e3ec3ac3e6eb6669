#pragma once
#include <stdio.h>
#include <sys/wait.h>

#include <string>
#include <vector>

namespace reliability {

struct RunResult {
    int code = -1;       // exit code; -1 when killed by a signal
    std::string output;  // stdout and stderr together
};

inline std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the game with `args`; `env` is a prefix of NAME=value words.
inline RunResult RunGame(const std::vector<std::string>& args, const std::string& env = "") {
    std::string cmd = env;
    cmd += ' ';
    cmd += ShellQuote(ROADHAUL_EXE);
    for (const auto& a : args) {
        cmd += ' ';  // one append at a time: GCC 12 warns wrongly about " " + temporary
        cmd += ShellQuote(a);
    }
    cmd += " 2>&1 </dev/null";
    RunResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace reliability
