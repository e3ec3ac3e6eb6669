/*
 * Turns the command line into app::Options and passes them to RunGame, whose result becomes the
 * exit code. CLI11 checks single options first; the level range and window size are parsed
 * afterwards and end the program with 2 when malformed. The data folder is settled and locked
 * last, and failing to get it ends the program with 3, before the game starts.
 */
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "adnet/Policy.h"
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/locale/Locale.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/SqliteStore.h"

namespace {

// CLI::Range lets NaN through: no comparison with it is true
const CLI::Validator kFinite(
    [](std::string& text) -> std::string {
        // Text that is no number at all passes here and is left to the option's own conversion to
        // report.
        double v = 0;
        if (CLI::detail::lexical_cast(text, v) && !std::isfinite(v))
            return "Value " + text + " is not a finite number";
        // To CLI11 an empty string from a validator means the value is accepted.
        return {};
    },
    "FINITE");

// An empty folder name has to be refused here, because further down an empty dataDir means the
// option was not given and is replaced by the default.
const CLI::Validator kNotEmpty([](std::string& text) { return text.empty() ? "must not be empty" : ""; },
                               "NOT EMPTY");

}  // namespace

// Every command-line error is one line on standard error; the exit code says which kind it was.
int main(int argc, char** argv) {
    CLI::App cli{"Roadhaul: drive the truck to the finish before the clock and the fuel run out."};
    cli.failure_message([](const CLI::App*, const CLI::Error& e) { return std::string(e.what()) + "\n"; });
    app::Options o;
    // Minus one marks an option that was not given. Zero cannot, since --frames 0 is a valid
    // request.
    int64_t frames = -1;
    double seconds = -1;
    uint32_t seed = 0;
    cli.add_flag("--headless", o.headless, "Run without a window or sound device, on virtual time");
    cli.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default: $XDG_DATA_HOME/roadhaul)")
        ->check(kNotEmpty);
    cli.add_option("--locale", o.locale,
                   "Regional formats, e.g. en_US or de_DE (default: from the environment)");
    // Every seed value is valid, so only the option's count can tell a given 0 from no seed.
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the shared random generator");
    std::string window;
    cli.add_option("--window", window, "Window size, e.g. 1280x720");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in desktop fullscreen (F11 toggles)");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the window when the run ends");
    // The option is kept because its mere presence switches on virtual time, even when the value
    // equals the default.
    auto* fixedDt = cli.add_option("--fixed-dt", o.fixedDt,
                                   "Seconds of virtual time per frame (with a window: unthrottled)")
                        ->check(kFinite & CLI::Range(0.001, 0.1));
    cli.add_option("--fps", o.fps, "Target frame rate")->check(CLI::Range(10, 480));
    // Both bounds are int64_t because 1 << 40 does not fit in an int.
    cli.add_option("--frames", frames, "Stop after this many frames")
        ->check(CLI::Range(int64_t(0), int64_t(1) << 40));
    cli.add_option("--seconds", seconds, "Stop after this many seconds of (virtual) time")
        ->check(kFinite & CLI::Range(0.0, 1e7));
    cli.add_option("--script", o.script, "Scenario file to run")->check(CLI::ExistingFile);
    cli.add_option("--log", o.logFile, "Also write the log to this file");
    cli.add_option("--ads", o.ads,
                   "Ad delivery: fill=0.95,latency=0.5,seed=N,watch=10,close=5 (any of them), or offline "
                   "(default: 95 % filled after about half a second, seeded by --seed)")
        ->check([](const std::string& text) {
            // The parsed policy is dropped: this only tests the text, and o.ads keeps the string
            // itself.
            const auto policy = adnet::DeliveryPolicy::Parse(text);
            return policy ? std::string() : policy.error();
        });
    std::string levels;
    auto* autoplay =
        cli.add_flag("--autoplay", o.autoplay, "A bot plays through the menus and drives the levels");
    // Giving --levels without --autoplay is a parse error.
    cli.add_option("--levels", levels, "The levels autoplay plays, A-B or N (default 1-15)")->needs(autoplay);
    // The macro returns from main on a parse error and also after printing --help, so nothing
    // below runs in those cases.
    CLI11_PARSE(cli, argc, argv);
    if (!levels.empty()) {
        const auto range = app::ParseLevelRange(levels, 15);
        if (!range) {
            std::cerr << "--levels: " << range.error() << std::endl;
            return 2;
        }
        o.firstLevel = range->first;
        o.lastLevel = range->last;
    }

    // Values are copied only when given, which leaves the defaults of Options in place otherwise.
    if (frames >= 0) o.frames = frames;
    if (seconds >= 0) o.seconds = seconds;
    if (seedOpt->count()) o.seed = seed;
    if (!window.empty()) {
        const auto size = app::ParseWindowSize(window);
        if (!size) {
            std::cerr << "--window: " << size.error() << std::endl;
            return 2;
        }
        o.windowWidth = size->width;
        o.windowHeight = size->height;
        o.windowSizeGiven = true;
    }
    // an unknown culture is no reason to stop: the game plays in the nearest one it knows
    if (!o.locale.empty()) {
        // A known locale stays as typed; an unknown one is replaced by the name of its nearest
        // match, and the message shows both the error and the replacement.
        if (const auto locale = engine::Locale::Find(o.locale); !locale) {
            o.locale = engine::Locale::Nearest(o.locale).name();
            std::cerr << locale.error() << "; using " << o.locale << std::endl;
        }
    }
    // a second game on the same folder would overwrite the first one's progress
    if (o.dataDir.empty()) o.dataDir = engine::DefaultDataDir(app::kDataFolderName);
    // The lock is a local of main, so it outlives RunGame below. The default folder has to be
    // filled in before this, so that the lock and the game use the same path.
    engine::DataFolderLock lock(o.dataDir, app::kLockFileName);
    if (lock.state() == engine::DataFolderLock::State::Busy) {
        std::cerr << "roadhaul: the data folder " << o.dataDir << " is in use by another roadhaul"
                  << (lock.holder().empty() ? "" : " (process " + lock.holder() + ")")
                  << "; close it first or pass another --data-dir" << std::endl;
        return 3;
    }
    if (lock.state() == engine::DataFolderLock::State::Refused) {
        std::cerr << "roadhaul: " << lock.problem() << " or pass another --data-dir" << std::endl;
        return 3;
    }
    // With --fixed-dt 0.02 and a window this is true, so Windowed turns vsync off and installs no
    // real frame clock.
    o.virtualTime = fixedDt->count() > 0;
    return app::RunGame(o);
}
