#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace reliability {

struct RunResult {
    int code = -1;    // exit code; -1 when killed by a signal
    std::string out;  // standard output: the log and the scenario runner's lines
    std::string err;  // standard error: the errors
    std::string both() const { return out + err; }
};

inline std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The lines of a text, without their ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the game with `args`; `env` is a prefix of NAME=value words.
inline RunResult RunGame(const std::vector<std::string>& args, const std::string& env = "") {
    RunResult r;
    std::string errFile = (std::filesystem::temp_directory_path() / "roadhaul-stderr-XXXXXX").string();
    const int fd = ::mkstemp(errFile.data());
    if (fd < 0) return r;
    ::close(fd);
    std::string cmd = env;
    cmd += ' ';
    cmd += ShellQuote(ROADHAUL_EXE);
    for (const auto& a : args) {
        cmd += ' ';  // one append at a time: GCC 12 warns wrongly about " " + temporary
        cmd += ShellQuote(a);
    }
    cmd += " 2>";
    cmd += ShellQuote(errFile);
    cmd += " </dev/null";
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream in(errFile, std::ios::binary);
    std::stringstream err;
    err << in.rdbuf();
    r.err = err.str();
    ::unlink(errFile.c_str());
    return r;
}

}  // namespace reliability
