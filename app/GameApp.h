#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::string dataDir;
    std::string locale;
    std::optional<uint32_t> seed;
    double fixedDt = 1.0 / 60;
    int fps = 60;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::string script;
    std::string logFile;   // empty: kLogFileName in the data folder
    bool verbose = false;  // every log line on the terminal too, as a scenario run has them
    std::string ads;       // the ad network's delivery policy, as --ads reads it; empty: the default
    bool autoplay = false;
    int firstLevel = 1, lastLevel = 15;  // the levels autoplay plays
    // Windowed runs; a headless run given --window lays its interface out for that size.
    int windowWidth = 1280, windowHeight = 720;
    bool windowSizeGiven = false;
    bool fullscreen = false;
    std::string screenshot;    // written when the run ends
    std::string quality;       // low, medium or high; empty: chosen from the graphics driver
    bool virtualTime = false;  // a fixed step given: windowed runs take it too, unthrottled
    // Game seconds per second of the wall clock on virtual time, 0 for as fast as it can; unset:
    // a window's own clock, or as fast as it can without one.
    std::optional<double> pace;
};

// The game's folder in the user's data folder (engine::DefaultDataDir).
inline constexpr const char* kDataFolderName = "roadhaul";
// The file in it that keeps a second game off the folder (engine::DataFolderLock).
inline constexpr const char* kLockFileName = "roadhaul.lock";
// The log's file in it, unless --log names another.
inline constexpr const char* kLogFileName = "roadhaul.log";

// Builds the game's World from the options, runs it and returns the process exit code.
int RunGame(const Options& options);

}  // namespace app
