// What a windowed game costs beside the least a program of its kind pays (bench_minimal_window),
// both launched on the same X server in the same run (under xvfb-run):
//   - the time from launch to the first frame shown (the game's two-second splash is then still
//     ahead), median of alternating launches;
//   - the peak memory (the child's high-water mark of resident memory) over 60 s: the game drives
//     level 1 with the autopilot, the minimal program draws its scene.
// Counters: game, minimal (ms or MiB) and ratio (game / minimal). WINDOW_COST_GAME names another
// build of the game to measure, e.g. the one before a change.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Launch {
    bool ok = false;
    double firstFrameMs = 0;
    double peakMiB = 0;
};

int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs a program to its end with the first-frame probe preloaded, its output discarded.
Launch Run(const std::vector<std::string>& args, const fs::path& scratch) {
    const fs::path stamp = scratch / "first-frame";
    fs::remove(stamp);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("LD_PRELOAD=", 0) != 0 &&
            std::string(*e).rfind("FIRST_FRAME_PROBE=", 0) != 0)
            env.emplace_back(*e);
    env.push_back(std::string("LD_PRELOAD=") + FIRST_FRAME_PROBE);
    env.push_back("FIRST_FRAME_PROBE=" + stamp.string());
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    Launch out;
    pid_t pid = 0;
    const int64_t start = MonotonicNs();
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return out;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return out;
    std::ifstream in(stamp);
    int64_t shown = 0;
    if (!(in >> shown)) return out;
    out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    out.firstFrameMs = double(shown - start) / 1e6;
    out.peakMiB = double(usage.ru_maxrss) / 1024;  // kilobytes
    return out;
}

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("roadhaul-window-cost-" + std::to_string(getpid()));
    Scratch() { fs::create_directories(dir / "data"); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::vector<std::string> Game(const Scratch& s, std::vector<std::string> more) {
    const char* other = std::getenv("WINDOW_COST_GAME");
    std::vector<std::string> args = {other && *other ? other : ROADHAUL_GAME,
                                     "--window",
                                     "1280x720",
                                     "--seed",
                                     "1",
                                     "--data-dir",
                                     (s.dir / "data").string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Report(benchmark::State& state, double game, double minimal) {
    state.counters["game"] = game;
    state.counters["minimal"] = minimal;
    state.counters["ratio"] = minimal > 0 ? game / minimal : 0;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    Scratch s;
    const std::vector<std::string> minimal = {MINIMAL_WINDOW, "--frames", "1"};
    const std::vector<std::string> game = Game(s, {"--frames", "1"});
    // the first launches fill the page cache and the driver's shader cache, and make the saved data
    if (!Run(minimal, s.dir).ok || !Run(game, s.dir).ok) {
        state.SkipWithError("a program did not show a frame (no display? run under xvfb-run)");
        return;
    }
    std::vector<double> games, minimals;
    for (auto _ : state) {
        const Launch m = Run(minimal, s.dir), g = Run(game, s.dir);
        if (!m.ok || !g.ok) {
            state.SkipWithError("a program did not show a frame");
            return;
        }
        minimals.push_back(m.firstFrameMs);
        games.push_back(g.firstFrameMs);
        state.SetIterationTime(g.firstFrameMs / 1000);
    }
    Report(state, Median(games), Median(minimals));
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PeakMemoryOver60s(benchmark::State& state) {
    Scratch s;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const Launch m = Run({MINIMAL_WINDOW, "--seconds", "60"}, s.dir);
        const Launch g = Run(Game(s, {"--script", LEVEL1_DRIVE}), s.dir);
        if (!m.ok || !g.ok) {
            state.SkipWithError("a program did not run to its end (no display? run under xvfb-run)");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        Report(state, g.peakMiB, m.peakMiB);
    }
}
BENCHMARK(BM_PeakMemoryOver60s)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
