/*
 * Turns the text of a test script into a checked list of commands, then plays that list against a
 * running game world. ParseScenario cuts the text into lines, splits each into words and checks
 * them against a table of argument kinds, so Execute can convert arguments without testing them
 * again. The caller alternates Step with a world frame for as long as Step answers RunFrame. A
 * command that needs time leaves a Wait holding a condition and a deadline, which Step tests on
 * later calls before moving on. The first failure is kept in failure_ and ends the run.
 */
#include "app/Scenario.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Widgets.h"
#include "engine/vehicle/TruckController.h"

namespace app {

using engine::World;

namespace {

// Argument kinds: i integer, n number, s text, b true|false, d driving input name.
struct Shape {
    // One letter for each argument, in order: "sii" is a text followed by two whole numbers. The
    // length of the string is the argument count.
    std::string required;
    // Kinds of the arguments that may follow the required ones, which can be left off from the
    // right.
    std::string optional;
    bool runsFrames;
};

// A new command needs a row here and a branch in ScenarioRunner::Execute. That chain has no final
// else, so a name with a row but no branch would pass without doing anything. The map is built on
// the first call.
const std::map<std::string, Shape>& Shapes() {
    static const std::map<std::string, Shape> shapes = {
        {"frames", {"i", "", true}},
        {"wait", {"n", "", true}},
        {"wait-real", {"n", "", true}},
        {"wait-scene", {"s", "n", true}},
        {"click", {"s", "", false}},
        {"call", {"s", "s", false}},
        {"set-pref-int", {"si", "", false}},
        {"set-pref-string", {"ss", "", false}},
        {"delete-pref", {"s", "", false}},
        {"expect-pref-int", {"si", "", false}},
        {"expect-pref-between", {"sii", "", false}},
        {"expect-pref-string", {"ss", "", false}},
        {"expect-no-pref", {"s", "", false}},
        {"expect-scene", {"s", "", false}},
        {"expect-text", {"s", "", false}},
        {"expect-no-text", {"s", "", false}},
        {"expect-active", {"sb", "", false}},
        {"expect-log", {"s", "", false}},
        {"input", {"dn", "", false}},
        {"drive-to-finish", {"", "n", true}},
        {"clock-advance", {"n", "", false}},
        {"screenshot", {"s", "", false}},
    };
    return shapes;
}

// The whole string must be the number: from_chars stops at the x of "12x", so the end pointer
// differs and nothing is returned. A leading plus, a space or a value too large for int is refused
// as well.
std::optional<int> ParseInt(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// from_chars also reads "inf" and "nan", which the isfinite test turns away; they would make
// deadlines and range checks meaningless. Exponents such as "1e3" are accepted.
std::optional<double> ParseNumber(const std::string& s) {
    if (s.empty() || s.size() > 40) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// Returns the complaint, or nothing when the argument fits its kind. Execute dereferences ParseInt
// and ParseNumber directly on the strength of this check, so loosening a kind here means adding a
// test there.
std::optional<std::string> CheckArg(char kind, const std::string& a, const std::string& command) {
    switch (kind) {
        case 'i':
            if (!ParseInt(a)) return "expected a whole number, found " + Quote(a);
            // Execute casts the count to an unsigned 64-bit number, where a negative one would
            // wrap round.
            if (command == "frames" && *ParseInt(a) < 0)
                return "expected a frame count of 0 or more, found " + a;
            break;
        case 'n': {
            auto v = ParseNumber(a);
            if (!v) return "expected a number, found " + Quote(a);
            // The prefix test covers wait, wait-real and wait-scene together; a new command whose
            // name starts with "wait" gets the same 0 to 1000000 limit on its numbers.
            const bool duration = command.rfind("wait", 0) == 0 || command == "drive-to-finish";
            if (duration && (*v < 0 || *v > 1e6)) return "expected seconds from 0 to 1000000, found " + a;
            // Tested by size alone, so a negative number of hours is accepted.
            if (command == "clock-advance" && std::fabs(*v) > 1e6)
                return "expected hours within 1000000, found " + a;
            if (command == "input" && (*v < -1 || *v > 1))
                return "expected an input from -1 to 1, found " + a;
            break;
        }
        case 'b':
            if (a != "true" && a != "false") return "expected true or false, found " + Quote(a);
            break;
        case 'd':
            if (a != "throttle" && a != "steer" && a != "brake" && a != "handbrake")
                return "expected throttle, steer, brake or handbrake, found " + Quote(a);
            break;
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace

// Appends the words of one line to `out` and returns an error text, or nothing on success. After
// an error `out` may already hold the words before it. Quotes allow spaces, escapes and an empty
// argument: `click "New game"` gives two words, and `""` gives one empty word.
std::optional<std::string> Tokenize(const std::string& line, std::vector<std::string>& out) {
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        // A carriage return counts as a blank because getline leaves it at the end of each line in
        // a file with CRLF endings.
        if (c == ' ' || c == '\t' || c == '\r') {
            // A # starts a comment only where a word could start. Inside a bare word it is an
            // ordinary character, so a#b stays one word.
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string tok;
            ++i;
            bool closed = false;
            while (i < n) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    // The backslash was the last character, so there is nothing to read after it;
                    // without this test the next index would run past the line.
                    if (i >= n) return "unterminated escape at the end of the line";
                    const char e = line[i++];
                    switch (e) {
                        case 'n':
                            tok += '\n';
                            break;
                        case 't':
                            tok += '\t';
                            break;
                        case '\\':
                            tok += '\\';
                            break;
                        case '"':
                            tok += '"';
                            break;
                        default:
                            return std::string("unknown escape \\") + e;
                    }
                } else {
                    tok += d;
                }
            }
            if (!closed) return "unterminated quote";
            // Refuses `"a"b`, which would otherwise be split into two words with no space between
            // them. A comment may follow the quote directly.
            if (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                return "expected a space after a closing quote";
            out.push_back(std::move(tok));
        } else {
            std::string tok;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                // Backslashes have no special meaning in a bare word, but a quote is an error, so
                // a forgotten space before a quoted argument is reported.
                if (line[i] == '"') return "a quote inside a word";
                tok += line[i++];
            }
            out.push_back(std::move(tok));
        }
    }
    return std::nullopt;
}

// Stops at the first bad line and returns its number, counted from 1 with blank and comment lines
// included, so that it matches what an editor shows.
std::variant<Scenario, ScenarioParseError> ParseScenario(const std::string& text) {
    Scenario sc;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> tokens;
        if (auto err = Tokenize(line, tokens)) return ScenarioParseError{number, *err};
        if (tokens.empty()) continue;
        const std::string& name = tokens[0];
        auto it = Shapes().find(name);
        if (it == Shapes().end()) return ScenarioParseError{number, "unknown command " + Quote(name)};
        const Shape& shape = it->second;
        // tokens is not empty here, so the subtraction cannot wrap. For wait-scene, min is 1 and
        // max is 2, and a bare `wait-scene` is told it "takes 1 or 2 arguments, found 0".
        const size_t given = tokens.size() - 1, min = shape.required.size(),
                     max = min + shape.optional.size();
        if (given < min || given > max) {
            std::string want =
                min == max ? std::to_string(min) : std::to_string(min) + " or " + std::to_string(max);
            return ScenarioParseError{number, name + " takes " + want + " argument" + (max == 1 ? "" : "s") +
                                                  ", found " + std::to_string(given)};
        }
        // Joining the two strings lets one index serve for both: wait-scene gives "sn", so its
        // second argument, if given, is checked as a number.
        const std::string kinds = shape.required + shape.optional;
        for (size_t a = 0; a < given; ++a)
            if (auto err = CheckArg(kinds[a], tokens[a + 1], name))
                return ScenarioParseError{number, name + ": " + *err};
        // Execute splits the argument at this dot and relies on finding one.
        if (name == "call" && tokens[1].find('.') == std::string::npos)
            return ScenarioParseError{number, "call: expected Type.Operation, found " + Quote(tokens[1])};
        sc.commands.push_back({number, name, std::vector<std::string>(tokens.begin() + 1, tokens.end())});
    }
    return sc;
}

// ---------------------------------------------------------------- runner

ScenarioRunner::ScenarioRunner(Scenario scenario, ScenarioHooks hooks)
    : scenario_(std::move(scenario)), hooks_(std::move(hooks)) {}

// Returns false so that Execute can report and leave in one statement. The text is never empty,
// which matters because Step takes a non-empty failure_ as the sign that the run has failed.
bool ScenarioRunner::Fail(const ScenarioCommand& c, const std::string& what) {
    failure_ = "scenario line " + std::to_string(c.line) + ": " + what;
    return false;
}

// Runs commands until one has to wait, one fails or the list ends, so several instant commands can
// act between two frames. After RunFrame the caller must run a frame before calling again, or the
// wait makes no progress. Later calls repeat a Failed or Passed result.
ScenarioRunner::Status ScenarioRunner::Step(World& world) {
    if (!failure_.empty()) return Status::Failed;
    const double now = world.time().unscaledTime;
    if (wait_) {
        // The condition is tested before the deadline, so a wait that is met on the very frame its
        // time runs out still passes. next_ moves on only now, having stayed on the waiting
        // command until its wait was over.
        if (wait_->done()) {
            wait_.reset();
            ++next_;
        } else if (now >= wait_->deadline) {
            // The message is made at this moment, so it can name what is on the screen now, and it
            // must be made before the reset destroys the Wait that builds it.
            Fail(*waiting_, wait_->timeoutMessage());
            wait_.reset();
            return Status::Failed;
        } else {
            return Status::RunFrame;
        }
    }
    while (next_ < scenario_.commands.size()) {
        const ScenarioCommand& c = scenario_.commands[next_];
        if (!Execute(world, c)) return Status::Failed;
        if (wait_) {
            framesStarted_ = true;
            // Points into scenario_.commands, so that list must not change while a wait is
            // pending.
            waiting_ = &c;
            // A wait that is already met costs no frame: the loop goes straight on to the next
            // command within this call.
            if (wait_->done()) {  // e.g. frames 0
                wait_.reset();
                ++next_;
                continue;
            }
            return Status::RunFrame;
        }
        ++next_;
    }
    return Status::Passed;
}

namespace {

// A text counts only when its component is active and enabled and IsVisible accepts its object.
std::vector<engine::Text*> VisibleTexts(World& world) {
    std::vector<engine::Text*> out;
    world.ForEachBehaviour([&](engine::Behaviour& b) {
        if (auto* t = dynamic_cast<engine::Text*>(&b);
            t && t->isActiveAndEnabled() && engine::IsVisible(t->gameObject()))
            out.push_back(t);
    });
    return out;
}

// Searches depth first, a parent before its children, and returns the first object with the name.
// It does not look at whether the object is active, because `expect-active X false` has to find
// inactive ones. The std::function is there so that the lambda can call itself.
engine::GameObject* FindAny(World& world, const std::string& name) {
    std::function<engine::GameObject*(engine::GameObject&)> find =
        [&](engine::GameObject& o) -> engine::GameObject* {
        if (o.name() == name) return &o;
        for (auto& c : o.children())
            if (auto* f = find(*c)) return f;
        return nullptr;
    };
    for (auto* r : world.Roots())
        if (auto* f = find(*r)) return f;
    return nullptr;
}

// Tells a key that is missing from one that holds 0, which the number alone would not show in a
// failure message.
std::string ShowPrefInt(const std::string& key) {
    auto& p = engine::Prefs();
    return p.HasKey(key) ? std::to_string(p.GetInt(key)) : "no value (reads 0)";
}

}  // namespace

// Carries out one command. False means failure_ has been set; true means the command is done or
// has left a Wait in wait_ for Step to follow. The Wait closures hold a reference to the world, so
// it must outlive them.
bool ScenarioRunner::Execute(World& world, const ScenarioCommand& c) {
    const auto& a = c.args;
    const double now = world.time().unscaledTime;
    const std::string& cmd = c.name;

    if (cmd == "frames") {
        // `frames 3` at frame 10 waits for frame 13. The deadline of 1e300 can never be reached in
        // practice, since the frames themselves end this wait.
        const uint64_t target = world.time().frameCount + static_cast<uint64_t>(*ParseInt(a[0]));
        wait_ = Wait{[&world, target] { return world.time().frameCount >= target; },
                     [] { return std::string("frames did not pass"); }, 1e300};
    } else if (cmd == "wait") {
        const double secs = *ParseNumber(a[0]);
        // The small allowance absorbs rounding when many frame steps are added up, which could
        // otherwise cost one frame more. The target is in game time but the deadline is in
        // unscaled time, so a stopped game still times out. The limit is a hundred times the wait
        // and at least 60 s: `wait 0.5` gets 60 s, `wait 2` gets 200 s.
        const double target = world.time().time + secs - 1e-9;
        wait_ = Wait{[&world, target] { return world.time().time >= target; },
                     [secs] {
                         return "expected " + std::to_string(secs) +
                                " s of game time to pass, found the game time standing still (time scale 0)";
                     },
                     now + std::max(60.0, secs * 100)};
    } else if (cmd == "wait-real") {
        const double target = now + *ParseNumber(a[0]) - 1e-9;
        wait_ = Wait{[&world, target] { return world.time().unscaledTime >= target; },
                     [] { return std::string("real time did not pass"); }, 1e300};
    } else if (cmd == "wait-scene") {
        const std::string name = a[0];
        const double timeout = a.size() > 1 ? *ParseNumber(a[1]) : 60.0;
        wait_ = Wait{[&world, name] { return world.activeScene().name == name; },
                     [&world, name, timeout] {
                         return "expected scene " + Quote(name) + " within " + std::to_string(int(timeout)) +
                                " s, found " + Quote(world.activeScene().name);
                     },
                     now + timeout};
    } else if (cmd == "click") {
        engine::Button* found = nullptr;
        world.ForEachBehaviour([&](engine::Behaviour& b) {
            auto* btn = dynamic_cast<engine::Button*>(&b);
            // Matches the object's name or the label, exactly, and keeps the first button that
            // fits when several do.
            if (!found && btn && engine::IsInteractable(*btn) &&
                (btn->gameObject().name() == a[0] || btn->Label() == a[0]))
                found = btn;
        });
        if (!found) return Fail(c, "expected a visible, interactable button " + Quote(a[0]) + ", found none");
        auto* rt = found->gameObject().GetComponent<engine::RectTransform>();
        if (rt) {
            // Press would work even on a button hidden under another, so the hit test first makes
            // sure a real click at the centre would land on this one. A button without a
            // RectTransform skips the test.
            engine::Button* hit = engine::HitTest(world, rt->WorldRect().center());
            if (hit != found)
                return Fail(c, "expected button " + Quote(a[0]) +
                                   " to take a click at its centre, found it covered" +
                                   (hit ? " by " + Quote(hit->gameObject().name()) : ""));
        }
        found->Press();
    } else if (cmd == "call") {
        // Splits at the first dot: "Shop.Buy" looks for a behaviour of type Shop and its operation
        // Buy.
        const auto dot = a[0].find('.');
        const std::string type = a[0].substr(0, dot), op = a[0].substr(dot + 1);
        engine::Behaviour* b = world.FindBehaviourByTypeName(type);
        if (!b) return Fail(c, "expected an enabled " + type + " on an active object, found none");
        const engine::MethodTable::Method* m = b->methods().Find(op);
        if (!m) return Fail(c, "expected " + type + " to have an operation " + Quote(op) + ", found none");
        engine::MethodArg arg;
        // The argument's kind is known only once the operation is found, so it is checked here and
        // not by the parser.
        if (m->kind == engine::ArgKind::Int) {
            if (a.size() < 2 || !ParseInt(a[1])) return Fail(c, type + "." + op + " takes a whole number");
            arg = *ParseInt(a[1]);
        } else if (m->kind == engine::ArgKind::String) {
            if (a.size() < 2) return Fail(c, type + "." + op + " takes a text argument");
            arg = a[1];
        } else if (a.size() > 1) {
            return Fail(c, type + "." + op + " takes no argument");
        }
        m->call(*b, arg);
    } else if (cmd == "set-pref-int") {
        engine::Prefs().SetInt(a[0], *ParseInt(a[1]));
    } else if (cmd == "set-pref-string") {
        engine::Prefs().SetString(a[0], a[1]);
    } else if (cmd == "delete-pref") {
        engine::Prefs().DeleteKey(a[0]);
    } else if (cmd == "expect-pref-int") {
        // Compares what GetInt reads without asking whether the key exists, unlike
        // expect-pref-string.
        const int want = *ParseInt(a[1]), got = engine::Prefs().GetInt(a[0]);
        if (got != want) return Fail(c, "expected " + a[0] + " = " + a[1] + ", found " + ShowPrefInt(a[0]));
    } else if (cmd == "expect-pref-between") {
        const int lo = *ParseInt(a[1]), hi = *ParseInt(a[2]), got = engine::Prefs().GetInt(a[0]);
        // Both ends are allowed; a range given with the larger number first can never be met.
        if (got < lo || got > hi)
            return Fail(
                c, "expected " + a[0] + " from " + a[1] + " to " + a[2] + ", found " + ShowPrefInt(a[0]));
    } else if (cmd == "expect-pref-string") {
        auto& p = engine::Prefs();
        // A missing key fails even when the expected text is empty.
        if (!p.HasKey(a[0]) || p.GetString(a[0]) != a[1])
            return Fail(c, "expected " + a[0] + " = " + Quote(a[1]) + ", found " +
                               (p.HasKey(a[0]) ? Quote(p.GetString(a[0])) : std::string("no value")));
    } else if (cmd == "expect-no-pref") {
        if (engine::Prefs().HasKey(a[0])) return Fail(c, "expected no value for " + a[0] + ", found one");
    } else if (cmd == "expect-scene") {
        if (world.activeScene().name != a[0])
            return Fail(c, "expected scene " + Quote(a[0]) + ", found " + Quote(world.activeScene().name));
    } else if (cmd == "expect-text" || cmd == "expect-no-text") {
        bool seen = false;
        std::vector<std::string> shown;
        for (auto* t : VisibleTexts(world)) {
            seen = seen || t->text == a[0];
            // The cap of twelve only shortens the failure message; every visible text is still
            // compared.
            if (shown.size() < 12) shown.push_back(Quote(t->text));
        }
        if (cmd == "expect-text" && !seen) {
            std::string list;
            for (auto& s : shown) list += (list.empty() ? "" : ", ") + s;
            return Fail(
                c, "expected a visible text " + Quote(a[0]) + ", found " + (list.empty() ? "none" : list));
        }
        if (cmd == "expect-no-text" && seen)
            return Fail(c, "expected no visible text " + Quote(a[0]) + ", found one");
    } else if (cmd == "expect-active") {
        engine::GameObject* o = FindAny(world, a[0]);
        // A missing object fails even when the script expects false, so a misspelt name cannot
        // pass as inactive.
        if (!o) return Fail(c, "expected an object " + Quote(a[0]) + ", found none");
        const bool want = a[1] == "true";
        if (o->activeInHierarchy() != want)
            return Fail(c, "expected " + Quote(a[0]) + " active " + a[1] + ", found " +
                               (o->activeInHierarchy() ? "true" : "false"));
    } else if (cmd == "expect-log") {
        // Looked up once, at this step; the command does not wait for the line to appear.
        if (!engine::Debug::Contains(a[0]))
            return Fail(c, "expected a log line " + Quote(a[0]) + ", found none");
    } else if (cmd == "input") {
        auto* truck = world.FindObjectOfType<engine::TruckController>();
        if (!truck) return Fail(c, "expected an active truck to take input, found none");
        const float v = static_cast<float>(*ParseNumber(a[1]));
        // The parser lets through only these four names, so exactly one assignment happens.
        if (a[0] == "throttle") truck->controls.throttle = v;
        if (a[0] == "steer") truck->controls.steer = v;
        if (a[0] == "brake") truck->controls.brake = v;
        if (a[0] == "handbrake") truck->controls.handbrake = v;
    } else if (cmd == "drive-to-finish") {
        if (!hooks_.startDriveToFinish) return Fail(c, "drive-to-finish is not available in this build");
        std::string why;
        if (!hooks_.startDriveToFinish(world, why))
            return Fail(c, "expected a level being driven, found " + why);
        const double timeout = a.empty() ? 600.0 : *ParseNumber(a[0]);
        // The hook is copied into the Wait. It is called without a test, so whoever sets
        // startDriveToFinish must set driveFinished too.
        auto finished = hooks_.driveFinished;
        wait_ = Wait{
            [&world, finished] { return finished(world); },
            [timeout] { return "expected the level to end within " + std::to_string(int(timeout)) + " s"; },
            now + timeout};
    } else if (cmd == "clock-advance") {
        // Hours to seconds: 1.5 advances the clock by 5400.
        world.utcClock().Advance(*ParseNumber(a[0]) * 3600.0);
    } else if (cmd == "screenshot") {
        if (!hooks_.screenshot) return Fail(c, "screenshot is available in windowed runs only");
        std::string why;
        if (!hooks_.screenshot(world, a[0], why))
            return Fail(c, "screenshot " + Quote(a[0]) + " failed: " + why);
    }
    return true;
}

}  // namespace app
