/*
 * Turns an argument list into filled options, a text to print, or a one-line refusal with exit
 * code 2. One table, made by Build, binds each option to a field of Options or of Extra, which
 * holds raw texts and flags that need a second step. ParseCommandLine lets CLI11 parse against
 * that table, rewords its exceptions, then checks and converts what Extra collected. HelpText and
 * ManPage build the same table without parsing and read the rows back through Rows, so an option
 * added to Build shows up in both.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "adnet/Policy.h"
#include "app/Autoplay.h"
#include "engine/core/CharConv.h"
#include "engine/core/Lighting.h"
#include "engine/input/Controls.h"
#include "engine/prefs/SqliteStore.h"

namespace app {

const char* Version() {
    return ROADHAUL_VERSION;
}

namespace {

// Digits only, within [low, high]: no sign, no spaces, and a number past the range is refused,
// not wrapped.
std::optional<int> Dimension(std::string_view digits, int low, int high) {
    // from_chars takes a leading minus by itself, so the first character is tested before it runs;
    // an empty view must be refused before front() is read.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // from_chars stops at the first character that is no digit and still reports success, so
    // "720px" is caught by the end test alone. 99999999999 does not fit an int and comes back as
    // an error.
    if (ec != std::errc() || end != digits.data() + digits.size() || v < low || v > high) return std::nullopt;
    return v;
}

std::string NumberText(double v) {
    char buf[40];
    // %g keeps six significant digits and would print the seed's upper bound as 4.29497e+09; whole
    // values go through %.0f and read 4294967295. A bound like 0.001 takes the other branch.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The whole text as a number: no spaces, no trailing letters, nothing that is not finite.
std::optional<double> ReadNumber(const std::string& text, bool whole) {
    const char* end = text.data() + text.size();
    // Reading as an integer refuses "1.5" and "1e3", where parsing stops at the dot or the letter.
    // A double holds whole numbers exactly up to 2^53, well above the largest bound passed in,
    // 2^40.
    if (whole) {
        int64_t v = 0;
        const auto [p, ec] = std::from_chars(text.data(), end, v);
        if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
        return double(v);
    }
    double v = 0;
    const auto [p, ec] = engine::FromChars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A number option whose range is checked and told in the same words: the help reads
// "<text>, <low> to <high>", a refusal "expected a number from <low> to <high>, found <value>".
template <typename T>
CLI::Option* AddRanged(CLI::App& cli, const std::string& name, T& value, const std::string& valueName,
                       const std::string& text, double low, double high, const std::string& more = {}) {
    // The type of the bound variable decides whether fractions are accepted, so changing a field
    // from an integer to a double also changes what the option takes and how its refusal is
    // worded.
    const bool whole = std::is_integral_v<T>;
    const std::string range = NumberText(low) + " to " + NumberText(high);
    auto* opt = cli.add_option(name, value, text + ", " + range + more);
    opt->type_name(valueName);
    // CLI11 runs the check on the raw text before converting it; an empty return accepts, any
    // other text becomes the error. The lambda copies what it captures because it outlives this
    // call. The validator's own description stays empty, or CLI11 would append it to the value
    // name that the help shows.
    opt->check(CLI::Validator(
        [=](std::string& s) -> std::string {
            const auto v = ReadNumber(s, whole);
            if (v && *v >= low && *v <= high) return {};
            return std::string("expected ") + (whole ? "a whole number" : "a number") + " from " + range +
                   ", found " + s;
        },
        ""));
    return opt;
}

// "real", "max" or a speed-up: game seconds per second of the wall clock, 0 for as fast as it can.
std::optional<double> ReadPace(const std::string& text) {
    // The words map to numbers outside or at the edge of the typed range: "max" gives 0, while a
    // typed "0" or "0.5" is refused for being below 1. "20" gives 20.
    if (text == "real") return 1.0;
    if (text == "max") return 0.0;
    const auto v = ReadNumber(text, false);
    if (v && *v >= 1 && *v <= 1000) return v;
    return std::nullopt;
}

// What the parse fills in besides the options themselves.
struct Extra {
    // -1 lies outside the range both options accept, so it means "not given" and leaves 0 free as
    // a real limit. The seed has no such spare value, since all 32 bits are valid; its option is
    // asked for its count instead.
    int64_t frames = -1;
    double seconds = -1;
    uint32_t seed = 0;
    std::string window, levels, pace;
    bool help = false, version = false, man = false;
    // The App passed to Build owns these options, so the pointers are good only while that App
    // lives.
    CLI::Option* seedOpt = nullptr;
    CLI::Option* fixedDt = nullptr;
    CLI::Option* autoplay = nullptr;
    CLI::Option* levelsOpt = nullptr;
};

// The one table of options: the parser, --help and the manual page all read it.
void Build(CLI::App& cli, Options& o, Extra& x) {
    // Called without arguments this removes CLI11's built-in help flag, which would clash with the
    // -h,--help added below. The options keep references to `o` and `x`, so both must outlive any
    // parse. The order of the calls here is the order of the help.
    cli.set_help_flag();
    cli.add_flag("--headless", o.headless, "Run without a window or sound device, on virtual time");
    cli.add_option("--data-dir", o.dataDir,
                   "Folder of the saved progress and the log (default: $XDG_DATA_HOME/roadhaul)")
        ->type_name("DIR")
        ->check(CLI::Validator(
            [](std::string& s) { return s.empty() ? "expected a folder, found nothing" : ""; }, ""));
    cli.add_option("--locale", o.locale,
                   "Regional formats, e.g. en_US or de_DE (default: from the environment)")
        ->type_name("NAME");
    // The bounds are exactly those of uint32_t, so a text that passes the check always fits the
    // conversion.
    x.seedOpt = AddRanged(cli, "--seed", x.seed, "N", "Seed of the shared random generator", 0, 4294967295.0);
    // No check is attached: the text is only collected here, and ParseCommandLine splits it into
    // width and height afterwards.
    cli.add_option("--window", x.window,
                   "Window size, 160x90 to 16384x16384 (default 1280x720); with --headless, the size the "
                   "interface is laid out for")
        ->type_name("WxH");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in desktop fullscreen (F11 toggles)");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the window when the run ends")
        ->type_name("FILE");
    cli.add_option("--quality", o.quality,
                   "How much the window draws: low, medium or high (default: from the graphics driver, "
                   "low or medium on a software renderer)")
        ->type_name("LEVEL")
        ->check(CLI::Validator(
            [](std::string& s) -> std::string {
                return engine::ParseQuality(s) ? "" : "expected low, medium or high, found " + s;
            },
            ""));
    x.fixedDt = AddRanged(cli, "--fixed-dt", o.fixedDt, "SECONDS", "Seconds of game time per frame", 0.001,
                          0.1, " (with a window: unthrottled)");
    AddRanged(cli, "--fps", o.fps, "N", "Frames per second a window aims at", 10, 480);
    AddRanged(cli, "--frames", x.frames, "N", "Stop after this many frames", 0, double(int64_t(1) << 40));
    AddRanged(cli, "--seconds", x.seconds, "SECONDS", "Stop after this many seconds of game time", 0, 1e7);
    cli.add_option("--pace", x.pace,
                   "How fast a run on game time goes: real (real time), max (as fast as it can; the default "
                   "without a window) or a speed-up from 1 to 1000")
        ->type_name("PACE")
        ->check(CLI::Validator(
            [](std::string& s) -> std::string {
                return ReadPace(s) ? "" : "expected real, max or a speed-up from 1 to 1000, found " + s;
            },
            ""));
    // ExistingFile is wrapped rather than passed directly because it carries a description of its
    // own, which CLI11 would add to the value name in the help.
    cli.add_option("--script", o.script,
                   "Run a scenario file (QA and bug reports); every log line goes to the terminal")
        ->type_name("FILE")
        ->check(CLI::Validator([](std::string& s) { return CLI::ExistingFile(s); }, ""));
    cli.add_option(
           "--log", o.logFile,
           "Write the log to this file (default: roadhaul.log in the data folder); past 1 MB it moves "
           "to FILE.1 and starts again")
        ->type_name("FILE");
    cli.add_flag("--verbose", o.verbose, "Also write every log line to the terminal");
    // The policy is parsed here only to find out whether the text is valid; its error text becomes
    // the refusal, and the parsed result is dropped.
    cli.add_option("--ads", o.ads,
                   "Ad delivery: fill=0.95,latency=0.5,seed=N,watch=10,close=5 (any of them), or offline "
                   "(default: 95 % filled after about half a second, seeded by --seed)")
        ->type_name("POLICY")
        ->check(CLI::Validator(
            [](const std::string& text) {
                const auto policy = adnet::DeliveryPolicy::Parse(text);
                return policy ? std::string() : policy.error();
            },
            ""));
    x.autoplay =
        cli.add_flag("--autoplay", o.autoplay,
                     "The demo: a bot plays through the menus and drives the levels, with a table of "
                     "how each went");
    x.levelsOpt =
        cli.add_option("--levels", x.levels,
                       "The levels the demo plays, A-B or N from 1 to 15 (default 1-15); needs --autoplay")
            ->type_name("A-B");
    cli.add_flag("--version", x.version, "Print the version and stop");
    cli.add_flag("-h,--help", x.help, "Print this help and stop");
    // An empty group hides an option in CLI11, and Rows uses the same test to leave it out of the
    // help and the manual page.
    cli.add_flag("--help-man", x.man, "")->group("");
}

// The options a reader sees, in the table's order: names, value, text.
struct Row {
    std::string names, value, text;
};

// Builds a throwaway table that is never used to parse. The rows hold copies of the strings, so
// they stay valid after the App is gone.
std::vector<Row> Rows() {
    CLI::App cli;
    Options o;
    Extra x;
    Build(cli, o, x);
    std::vector<Row> rows;
    for (const CLI::Option* opt : cli.get_options()) {
        if (opt->get_group().empty()) continue;
        rows.push_back({opt->get_name(false, true), opt->get_type_name(), opt->get_description()});
    }
    // a flag's type name is empty; CLI11 joins short and long names with a comma alone
    for (Row& r : rows) {
        // Turns "-h,--help" into "-h, --help". Only the first comma is widened, which is enough
        // for at most two names per option.
        if (const size_t comma = r.names.find(','); comma != std::string::npos)
            r.names.insert(comma + 1, " ");
        if (r.value == "BOOLEAN" || r.value == "FLAG") r.value.clear();
    }
    return rows;
}

// The keys and buttons as the bindings have them (the README's list is the same), and the pointer.
std::vector<engine::input::BindingRow> Controls() {
    // These are the default bindings, whatever bindings a running game may have.
    std::vector<engine::input::BindingRow> rows =
        engine::input::DescribeBindings(engine::input::Bindings::Defaults());
    rows.push_back({"Mouse or touch", "the on-screen pedals and arrows"});
    return rows;
}

struct Example {
    const char* command;
    const char* does;
};

const Example kExamples[] = {
    {"roadhaul", "play in a window"},
    {"roadhaul --headless --script level.scn", "run a scenario file and report whether it passed"},
    {"roadhaul --headless --autoplay --pace 20", "watch the demo drive every level at 20 times real time"},
};

// Starts in lower case because it follows "Roadhaul <version>: " in the help and "roadhaul \- " in
// the manual page.
constexpr const char* kSummary = "drive the truck to the finish before the clock and the fuel run out.";
constexpr const char* kSaved =
    "Progress is saved in $XDG_DATA_HOME/roadhaul/progress.db (~/.local/share/roadhaul when XDG_DATA_HOME is "
    "unset), the log beside it in roadhaul.log; --data-dir picks another folder.";

// `text` in lines of at most `width` characters, the first after `first`, the others after
// `indent` spaces.
std::string Wrap(const std::string& text, size_t indent, size_t width, std::string first) {
    // Words are read by whitespace, so runs of spaces and line breaks in the text collapse to
    // single spaces. An empty text still yields `first` and a line break.
    std::istringstream words(text);
    std::string out, line = std::move(first), word;
    bool empty = true;
    while (words >> word) {
        // `first` may itself contain a line break, when Column moved the text below a long label,
        // so only what follows the last one counts. With no break rfind gives npos, and npos + 1
        // wraps to 0, which counts the whole line.
        const size_t used = line.size() - (line.rfind('\n') + 1);
        // With 95 characters used and a width of 100, a 4-letter word still fits (95 + 1 + 4) and
        // a 5-letter one moves down. A word longer than the room left after the indent is not
        // split; `empty` lets it stand alone and run over.
        if (!empty && used + 1 + word.size() > width) {
            out += line + "\n";
            line = std::string(indent, ' ');
            empty = true;
        }
        line += (empty ? "" : " ") + word;
        empty = false;
    }
    return out + line + "\n";
}

// Pads a label to `width` columns, indent included, keeping at least one space before the text. At
// width 28, "--window WxH" takes 14 columns and gets 14 spaces; a label over 27 columns with its
// indent gets a line of its own, and the text starts below it.
std::string Column(std::string text, size_t width) {
    text.insert(0, "  ");
    if (text.size() + 1 > width) return text + "\n" + std::string(width, ' ');
    return text + std::string(width - text.size(), ' ');
}

// roff takes a line starting with a dot or a quote as a request, and a backslash as an escape.
std::string Roff(const std::string& text) {
    // "--headless" becomes "\-\-headless", so the dashes print as plain minus signs that can be
    // copied to a shell.
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // \& prints nothing but keeps the dot or quote from being first on the line. Only the start of
    // the text is tested, so a text passed in must be a single line.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace

engine::Result<WindowSize> ParseWindowSize(const std::string& text) {
    const engine::Error refused{"expected a size like 1280x720, found " + text};
    const size_t x = text.find_first_of("xX");
    // The split is at the first x of either case. In "1280x720x2" the height part is "720x2",
    // which Dimension refuses; in "1280x" it is empty and refused too.
    if (x == std::string::npos) return refused;
    const std::string_view all(text);
    const auto w = Dimension(all.substr(0, x), 160, 16384);
    const auto h = Dimension(all.substr(x + 1), 90, 16384);
    if (!w || !h) return refused;
    return WindowSize{*w, *h};
}

std::string HelpText() {
    constexpr size_t kWidth = 100, kText = 28;
    std::string out =
        std::string("Roadhaul ") + Version() + ": " + kSummary + "\n\nUsage: roadhaul [OPTIONS]\n\n";
    out += "Options:\n";
    for (const Row& r : Rows()) out += Wrap(r.text, kText, kWidth, Column(r.names + " " + r.value, kText));
    out += "\nControls:\n";
    for (const auto& c : Controls()) out += Wrap(c.does, kText, kWidth, Column(c.keys, kText));
    out += "\nExamples:\n";
    for (const Example& e : kExamples)
        out += "  " + std::string(e.command) + "\n" + Wrap(e.does, 6, kWidth, "      ");
    out += "\n" + Wrap(kSaved, 0, kWidth, "");
    // An empty folder name drops the sentence. The folder shown is the default one, as the help is
    // built without looking at --data-dir.
    if (const std::string here = engine::DefaultDataDir(kDataFolderName); !here.empty())
        out += "Here that is " + here + ".\n";
    return out;
}

std::string ManPage() {
    // The empty third field is the date, so the page depends on the version and the tables, not on
    // the day it is made. Literal pieces here are already roff; texts from the tables must pass
    // through Roff.
    std::string out = std::string(".TH ROADHAUL 6 \"\" \"Roadhaul ") + Version() + "\" \"Games\"\n";
    out += ".SH NAME\nroadhaul \\- " + Roff(kSummary) + "\n";
    out += ".SH SYNOPSIS\n.B roadhaul\n[\\fIOPTIONS\\fR]\n";
    out +=
        ".SH DESCRIPTION\nA single-player 3D truck-driving game. Pick a truck in the garage, pick one of 15 "
        "levels and drive the road to the finish before the countdown and the fuel run out. Without a "
        "display it plays headless; \\fB\\-\\-autoplay\\fR shows the demo.\n";
    out += ".SH OPTIONS\n";
    for (const Row& r : Rows()) {
        // After .TP the next line is the label and the one after it the indented text, so each row
        // has to stay exactly these lines.
        out += ".TP\n\\fB" + Roff(r.names) + "\\fR";
        if (!r.value.empty()) out += " \\fI" + Roff(r.value) + "\\fR";
        out += "\n" + Roff(r.text) + "\n";
    }
    out += ".SH CONTROLS\n";
    for (const auto& c : Controls()) out += ".TP\n.B " + Roff(c.keys) + "\n" + Roff(c.does) + "\n";
    out += ".SH EXAMPLES\n";
    for (const Example& e : kExamples) out += ".TP\n.B " + Roff(e.command) + "\n" + Roff(e.does) + "\n";
    out += ".SH FILES\n" + Roff(kSaved) + "\n";
    out +=
        ".SH EXIT STATUS\n0 when the run ended well, 1 when a scenario or the demo failed or content is "
        "broken, 2 for a command line or scenario file that cannot be read, 3 when the data folder is in "
        "use or cannot be locked.\n";
    return out;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine r;
    Options& o = r.options;
    Extra x;
    CLI::App cli{"Roadhaul"};
    Build(cli, o, x);
    // Returns a copy of `r`, whose options may already be partly filled by the parse, so a caller
    // has to look at the exit code or `run` before using them.
    auto refuse = [&](std::string line) {
        r.err = std::move(line);
        r.exitCode = 2;
        return r;
    };
    // ParseError is the base of the other exceptions caught here, so its handler must stay last or
    // it would take them all.
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
        cli.parse(reversed);
    } catch (const CLI::ExtrasError&) {
        const auto extras = cli.remaining();
        const std::string what = extras.empty() ? "an argument" : extras.front();
        return refuse(what + " is not an option of roadhaul (roadhaul --help lists them)");
    } catch (const CLI::ArgumentMismatch& e) {
        // the message starts with the option's name
        const std::string text = e.what();
        // The name runs from the dashes to the next colon, space or comma: a message starting
        // "--seed: " yields "--seed". If none follows, substr simply takes the rest.
        const size_t at = text.find("--");
        const std::string name =
            at == std::string::npos ? "an option" : text.substr(at, text.find_first_of(": ,", at) - at);
        return refuse(name + " needs a value");
    } catch (const CLI::ConversionError& e) {
        // every option with a value checks its text first: what is left is a flag given one
        const std::string text = e.what();
        const size_t at = text.find("--");
        return refuse(at == std::string::npos ? text
                                              : text.substr(at, text.find(' ', at) - at) + " takes no value");
    } catch (const CLI::ParseError& e) {
        // Range and format refusals from the validators end up here, with the option's name put in
        // front by CLI11.
        return refuse(e.what());
    }
    // These three come before the checks across options, so "--levels 3 --help" prints the help
    // although --autoplay is absent. A value the parse itself refuses, such as "--fps 5", still
    // wins over --help.
    if (x.man) {
        r.out = ManPage();
        return r;
    }
    if (x.help) {
        r.out = HelpText();
        return r;
    }
    if (x.version) {
        r.out = std::string("roadhaul ") + Version() + "\n";
        return r;
    }
    if (x.levelsOpt->count() && !o.autoplay) return refuse("--levels needs --autoplay");
    if (!x.levels.empty()) {
        // The 15 is repeated in the text of --levels, the manual page and LevelRange's default,
        // and has to change together with them.
        const auto range = ParseLevelRange(x.levels, 15);
        if (!range) return refuse("--levels: " + range.error());
        o.firstLevel = range->first;
        o.lastLevel = range->last;
    }
    if (x.frames >= 0) o.frames = x.frames;
    if (x.seconds >= 0) o.seconds = x.seconds;
    // Asks the count because 0 is a valid seed; without the option, the seed in Options keeps its
    // default.
    if (x.seedOpt->count()) o.seed = x.seed;
    if (!x.window.empty()) {
        const auto size = ParseWindowSize(x.window);
        if (!size) return refuse("--window: " + size.error());
        o.windowWidth = size->width;
        o.windowHeight = size->height;
        // Tells an explicit 1280x720 from the same size left as the default.
        o.windowSizeGiven = true;
    }
    // The validator already accepted the text, so this holds a value, and "max" is a present 0,
    // not an absent pace. Below, a pace of 20 or 0 therefore turns virtual time on, while "real"
    // gives 1 and leaves it off unless --fixed-dt is given.
    if (!x.pace.empty()) o.pace = ReadPace(x.pace);
    // a window keeps its own real-time clock unless a step or another pace is asked for
    o.virtualTime = x.fixedDt->count() > 0 || (o.pace && *o.pace != 1);
    // Set only after every check has passed; the help, version and refusal paths return earlier.
    r.run = true;
    return r;
}

}  // namespace app
