/*
 * Turns a scenario text into a list of checked commands and then runs them in order against a
 * World. ParseScenario splits each line with Tokenize, finds the command's row, and checks the
 * arguments against that row, so handlers can convert them without checking again.
 * ScenarioRunner::Step looks the row up again by name, and its handler answers through the
 * ScenarioStep: Fail fills the runner's failure_, WaitUntil its wait_. While a wait is pending,
 * Step returns RunFrame, and the caller has to let a frame pass before calling Step again. Parser
 * and runner therefore need the same set of rows.
 */
#include "engine/testing/Scenario.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "engine/core/CharConv.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "engine/vehicle/TruckController.h"

namespace engine::testing {

namespace {

// The whole string has to be a decimal int: from_chars stops at the first foreign character, so
// "12x" leaves p short of the end and yields nothing. A leading space or plus sign and a value
// outside int are refused as well.
std::optional<int> ParseInt(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Like ParseInt, this accepts only a string consumed to its last character. Infinity and NaN are
// refused, so range checks and time sums downstream work with finite values.
std::optional<double> ParseNumber(const std::string& s) {
    // The length limit is tested before any conversion: a 41-character number is refused even if
    // its value would be ordinary.
    if (s.empty() || s.size() > 40) return std::nullopt;
    double v = 0;
    auto [p, ec] = engine::FromChars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string AtLine(int line, const std::string& what) {
    return "scenario line " + std::to_string(line) + ": " + what;
}

// Returns the refusal text, or nothing when the argument fits its shape. Only the two numeric
// kinds set value, so the range test at the end skips the others. ParseScenario puts the command
// name and the line number in front of the text.
std::optional<std::string> CheckArg(const ScenarioArg& shape, const std::string& a) {
    using Kind = ScenarioArg::Kind;
    std::optional<double> value;
    switch (shape.kind) {
        case Kind::Integer:
            if (!ParseInt(a)) return "expected a whole number, found " + Quote(a);
            value = *ParseInt(a);
            break;
        case Kind::Number:
            value = ParseNumber(a);
            if (!value) return "expected a number, found " + Quote(a);
            break;
        case Kind::TrueFalse:
            if (a != "true" && a != "false") return "expected true or false, found " + Quote(a);
            break;
        case Kind::DrivingInput:
            if (a != "throttle" && a != "steer" && a != "brake" && a != "handbrake")
                return "expected throttle, steer, brake or handbrake, found " + Quote(a);
            break;
        case Kind::Text:
            break;
    }
    // A range counts only when it has a name in allowed, and both ends belong to it. For frames,
    // with a minimum of 0, "-1" gives "expected a frame count of 0 or more, found -1", while "0"
    // passes.
    if (value && !shape.allowed.empty() && (*value < shape.min || *value > shape.max))
        return "expected " + shape.allowed + ", found " + a;
    return std::nullopt;
}

// ---------------------------------------------------------------- what the engine's commands look at

std::vector<Text*> VisibleTexts(World& world) {
    std::vector<Text*> out;
    world.ForEachBehaviour([&](Behaviour& b) {
        if (auto* t = dynamic_cast<Text*>(&b); t && t->isActiveAndEnabled() && IsVisible(t->gameObject()))
            out.push_back(t);
    });
    return out;
}

// Depth-first search by exact name, with each object tested before its children and roots taken in
// the order the world gives them; the first match wins when names repeat. Activity is not tested,
// because expect-active has to find inactive objects too.
GameObject* FindAny(World& world, const std::string& name) {
    std::function<GameObject*(GameObject&)> find = [&](GameObject& o) -> GameObject* {
        if (o.name() == name) return &o;
        for (auto& c : o.children())
            if (auto* f = find(*c)) return f;
        return nullptr;
    };
    for (auto* r : world.Roots())
        if (auto* f = find(*r)) return f;
    return nullptr;
}

// For failure messages: HasKey separates a stored 0 from a missing key, which GetInt alone would
// not show.
std::string ShowPrefInt(const std::string& key) {
    auto& p = Prefs();
    return p.HasKey(key) ? std::to_string(p.GetInt(key)) : "no value (reads 0)";
}

// ---------------------------------------------------------------- the longer handlers

void Click(ScenarioStep& s) {
    const std::string& want = s.args[0];
    Button* found = nullptr;
    s.world.ForEachBehaviour([&](Behaviour& b) {
        auto* btn = dynamic_cast<Button*>(&b);
        // The visit has no early exit, so the !found test is what keeps the first match when
        // several buttons share a name or label. A button matches by its object's name or by its
        // label.
        if (!found && btn && IsInteractable(*btn) &&
            (btn->gameObject().name() == want || btn->Label() == want))
            found = btn;
    });
    if (!found) return s.Fail("expected a visible, interactable button " + Quote(want) + ", found none");
    // Pressing the button directly would work even under a covering panel, so the centre is
    // hit-tested first, and anything but this same button fails the step. A null hit gives the
    // message without a "by" part. A button without a RectTransform skips the test.
    if (auto* rt = found->gameObject().GetComponent<RectTransform>()) {
        Button* hit = HitTest(s.world, rt->WorldRect().center());
        if (hit != found)
            return s.Fail("expected button " + Quote(want) +
                          " to take a click at its centre, found it covered" +
                          (hit ? " by " + Quote(hit->gameObject().name()) : ""));
    }
    found->Press();
}

void Call(ScenarioStep& s) {
    const auto& a = s.args;
    const auto dot = a[0].find('.');
    // The split is at the first dot: "Truck.Gear.Up" gives type "Truck" and operation "Gear.Up".
    // The row's check has already refused a name without a dot at parse time.
    const std::string type = a[0].substr(0, dot), op = a[0].substr(dot + 1);
    Behaviour* b = s.world.FindBehaviourByTypeName(type);
    if (!b) return s.Fail("expected an enabled " + type + " on an active object, found none");
    const MethodTable::Method* m = b->methods().Find(op);
    if (!m) return s.Fail("expected " + type + " to have an operation " + Quote(op) + ", found none");
    // The row can only say that a second argument is optional, because the operation's own kind is
    // known only once the object is found. The count and type are therefore settled here, at run
    // time. An operation that takes nothing is called with a default-constructed arg.
    MethodArg arg;
    if (m->kind == ArgKind::Int) {
        if (a.size() < 2 || !ParseInt(a[1])) return s.Fail(type + "." + op + " takes a whole number");
        arg = *ParseInt(a[1]);
    } else if (m->kind == ArgKind::String) {
        if (a.size() < 2) return s.Fail(type + "." + op + " takes a text argument");
        arg = a[1];
    } else if (a.size() > 1) {
        return s.Fail(type + "." + op + " takes no argument");
    }
    m->call(*b, arg);
}

// The visible texts: whether one reads `want`, and the first dozen, quoted, for a failure.
bool TextShown(World& world, const std::string& want, std::string& shown) {
    bool seen = false;
    int listed = 0;
    for (auto* t : VisibleTexts(world)) {
        seen = seen || t->text == want;
        // Only the listing stops at twelve; the loop goes on so that a match in thirteenth place
        // still sets seen. An empty text is listed as a pair of quotes, so shown stays empty only
        // when no text is visible.
        if (listed++ < 12) shown += (shown.empty() ? "" : ", ") + Quote(t->text);
    }
    return seen;
}

// The driving inputs as a player's controls would set them on the driven truck.
void SetDrivingInput(ScenarioStep& s) {
    auto* truck = s.world.FindObjectOfType<TruckController>();
    if (!truck) return s.Fail("expected an active truck to take input, found none");
    const float v = static_cast<float>(s.Number(1));
    const std::string& input = s.args[0];
    if (input == "throttle") truck->controls.throttle = v;
    if (input == "steer") truck->controls.steer = v;
    if (input == "brake") truck->controls.brake = v;
    if (input == "handbrake") truck->controls.handbrake = v;
}

// The interface as laid out for the window, written as JSON.
void DumpUi(ScenarioStep& s) {
    std::ofstream out(s.args[0], std::ios::binary | std::ios::trunc);
    if (out) out << ui::LayoutJson(s.world);
    // The flush forces buffered output to the file now, so a failed write is reported here and not
    // lost in the destructor. A failed open leaves the stream false and ends in the same message.
    if (!out || !out.flush()) s.Fail("dump-ui " + Quote(s.args[0]) + " failed: the file cannot be written");
}

using Arg = ScenarioArg;

// Handlers capture nothing and get their state through the step. The constructor stores these rows
// without going through Add, so a repeated name here would not throw; Find would simply return the
// first.
std::vector<ScenarioCommandRow> EngineRows() {
    return {
        {.name = "frames",
         .required = {Arg::Integer().Within(0, std::numeric_limits<double>::infinity(),
                                            "a frame count of 0 or more")},
         .runsFrames = true,
         .run =
             [](ScenarioStep& s) {
                 World& world = s.world;
                 // The row's range excludes negative counts, so the cast to unsigned cannot wrap.
                 // At frame 100, "frames 5" waits for frame 105. The target is captured by value
                 // because the condition is called in later Steps, when this step object is gone.
                 const uint64_t target = world.time().frameCount + static_cast<uint64_t>(s.Integer(0));
                 s.WaitUntil([&world, target] { return world.time().frameCount >= target; },
                             [] { return std::string("frames did not pass"); });
             }},
        {.name = "wait",
         .required = {Arg::Seconds()},
         .runsFrames = true,
         .run =
             [](ScenarioStep& s) {
                 World& world = s.world;
                 const double secs = s.Number(0);
                 // The small tolerance lets a game time that sums to a hair below the target still
                 // count as reached. The deadline further down is in unscaled time, at a hundred
                 // times the wait but at least 60 s: "wait 2" gets 200 s, "wait 0.5" gets 60 s.
                 // Slow motion can therefore finish, while a stopped game time ends in a failure.
                 const double target = world.time().time + secs - 1e-9;
                 s.WaitUntil(
                     [&world, target] { return world.time().time >= target; },
                     [secs] {
                         return "expected " + std::to_string(secs) +
                                " s of game time to pass, found the game time standing still (time scale 0)";
                     },
                     std::max(60.0, secs * 100));
             }},
        {.name = "wait-real",
         .required = {Arg::Seconds()},
         .runsFrames = true,
         .run =
             [](ScenarioStep& s) {
                 World& world = s.world;
                 // Unscaled time keeps this independent of the time scale. No timeout is passed,
                 // so the wait has an infinite deadline.
                 const double target = world.time().unscaledTime + s.Number(0) - 1e-9;
                 s.WaitUntil([&world, target] { return world.time().unscaledTime >= target; },
                             [] { return std::string("real time did not pass"); });
             }},
        {.name = "wait-scene",
         .required = {Arg::Text()},
         .optional = {Arg::Seconds()},
         .runsFrames = true,
         .run =
             [](ScenarioStep& s) {
                 World& world = s.world;
                 const std::string name = s.args[0];
                 const double timeout = s.args.size() > 1 ? s.Number(1) : 60.0;
                 // If the scene is already active, the condition holds at once and no frame
                 // passes. The message reads the active scene when the timeout strikes, so it
                 // names the scene found then. Its timeout is cut to whole seconds: 2.5 is shown
                 // as 2.
                 s.WaitUntil([&world, name] { return world.activeScene().name == name; },
                             [&world, name, timeout] {
                                 return "expected scene " + Quote(name) + " within " +
                                        std::to_string(int(timeout)) + " s, found " +
                                        Quote(world.activeScene().name);
                             },
                             timeout);
             }},
        {.name = "click", .required = {Arg::Text()}, .run = Click},
        {.name = "call",
         .required = {Arg::Text()},
         .optional = {Arg::Text()},
         .run = Call,
         .check = [](const std::vector<std::string>& a) -> std::optional<std::string> {
             if (a[0].find('.') == std::string::npos) return "expected Type.Operation, found " + Quote(a[0]);
             return std::nullopt;
         }},
        {.name = "set-pref-int",
         .required = {Arg::Text(), Arg::Integer()},
         .run = [](ScenarioStep& s) { Prefs().SetInt(s.args[0], s.Integer(1)); }},
        {.name = "set-pref-string",
         .required = {Arg::Text(), Arg::Text()},
         .run = [](ScenarioStep& s) { Prefs().SetString(s.args[0], s.args[1]); }},
        {.name = "delete-pref",
         .required = {Arg::Text()},
         .run = [](ScenarioStep& s) { Prefs().DeleteKey(s.args[0]); }},
        {.name = "expect-pref-int",
         .required = {Arg::Text(), Arg::Integer()},
         .run =
             [](ScenarioStep& s) {
                 const auto& a = s.args;
                 if (Prefs().GetInt(a[0]) != s.Integer(1))
                     s.Fail("expected " + a[0] + " = " + a[1] + ", found " + ShowPrefInt(a[0]));
             }},
        {.name = "expect-pref-between",
         .required = {Arg::Text(), Arg::Integer(), Arg::Integer()},
         .run =
             [](ScenarioStep& s) {
                 const auto& a = s.args;
                 const int got = Prefs().GetInt(a[0]);
                 if (got < s.Integer(1) || got > s.Integer(2))
                     s.Fail("expected " + a[0] + " from " + a[1] + " to " + a[2] + ", found " +
                            ShowPrefInt(a[0]));
             }},
        {.name = "expect-pref-string",
         .required = {Arg::Text(), Arg::Text()},
         .run =
             [](ScenarioStep& s) {
                 const auto& a = s.args;
                 auto& p = Prefs();
                 // HasKey is asked first so that a missing key fails even when the expected text
                 // is empty.
                 if (!p.HasKey(a[0]) || p.GetString(a[0]) != a[1])
                     s.Fail("expected " + a[0] + " = " + Quote(a[1]) + ", found " +
                            (p.HasKey(a[0]) ? Quote(p.GetString(a[0])) : std::string("no value")));
             }},
        {.name = "expect-no-pref",
         .required = {Arg::Text()},
         .run =
             [](ScenarioStep& s) {
                 if (Prefs().HasKey(s.args[0])) s.Fail("expected no value for " + s.args[0] + ", found one");
             }},
        {.name = "expect-scene",
         .required = {Arg::Text()},
         .run =
             [](ScenarioStep& s) {
                 const std::string& found = s.world.activeScene().name;
                 if (found != s.args[0])
                     s.Fail("expected scene " + Quote(s.args[0]) + ", found " + Quote(found));
             }},
        {.name = "expect-text",
         .required = {Arg::Text()},
         .run =
             [](ScenarioStep& s) {
                 std::string shown;
                 if (!TextShown(s.world, s.args[0], shown))
                     s.Fail("expected a visible text " + Quote(s.args[0]) + ", found " +
                            (shown.empty() ? "none" : shown));
             }},
        {.name = "expect-no-text",
         .required = {Arg::Text()},
         .run =
             [](ScenarioStep& s) {
                 std::string shown;
                 if (TextShown(s.world, s.args[0], shown))
                     s.Fail("expected no visible text " + Quote(s.args[0]) + ", found one");
             }},
        {.name = "expect-active",
         .required = {Arg::Text(), Arg::TrueFalse()},
         .run =
             [](ScenarioStep& s) {
                 const auto& a = s.args;
                 GameObject* o = FindAny(s.world, a[0]);
                 if (!o) return s.Fail("expected an object " + Quote(a[0]) + ", found none");
                 if (o->activeInHierarchy() != s.TrueFalse(1))
                     s.Fail("expected " + Quote(a[0]) + " active " + a[1] + ", found " +
                            (o->activeInHierarchy() ? "true" : "false"));
             }},
        {.name = "expect-log",
         .required = {Arg::Text()},
         .run =
             [](ScenarioStep& s) {
                 if (!Debug::Contains(s.args[0]))
                     s.Fail("expected a log line " + Quote(s.args[0]) + ", found none");
             }},
        {.name = "input",
         .required = {Arg::DrivingInput(), Arg::Number().Within(-1, 1, "an input from -1 to 1")},
         .run = SetDrivingInput},
        {.name = "clock-advance",
         .required = {Arg::Number().Within(-1e6, 1e6, "hours within 1000000")},
         .run = [](ScenarioStep& s) { s.world.utcClock().Advance(s.Number(0) * 3600.0); }},
        {.name = "dump-ui", .required = {Arg::Text()}, .run = DumpUi},
    };
}

}  // namespace

// ---------------------------------------------------------------- commands and parser

ScenarioCommands::ScenarioCommands() : rows_(EngineRows()) {}

// Adding a row may reallocate the vector, so pointers obtained from Find before the call must not
// be used after it.
void ScenarioCommands::Add(ScenarioCommandRow row) {
    if (Find(row.name)) throw std::invalid_argument("scenario command " + Quote(row.name) + " added twice");
    rows_.push_back(std::move(row));
}

// Exact, case-sensitive match; null when no row has the name. The pointer refers into rows_ and
// lives only as long as that vector is unchanged.
const ScenarioCommandRow* ScenarioCommands::Find(std::string_view name) const {
    for (const auto& row : rows_)
        if (row.name == name) return &row;
    return nullptr;
}

// Each pass of the outer loop skips one blank, stops at a comment, or reads one whole token. The
// carriage return counts as a blank, so lines ending in CRLF parse like others. A blank or
// comment-only line gives an empty list, not an error.
Result<std::vector<std::string>> Tokenize(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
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
                    if (i >= n) return Error{"unterminated escape at the end of the line"};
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
                            return Error{std::string("unknown escape \\") + e};
                    }
                } else {
                    tok += d;
                }
            }
            if (!closed) return Error{"unterminated quote"};
            // Without this test, "a"b would silently become two arguments. A comment may follow
            // the closing quote directly.
            if (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                return Error{"expected a space after a closing quote"};
            // Pushed even when empty, so a pair of quotes is a real, empty argument and counts
            // towards the command's total.
            out.push_back(std::move(tok));
        } else {
            std::string tok;
            // A # inside a word does not end it: a#b is one word, while in a #b the comment starts
            // at the #.
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"') return Error{"a quote inside a word"};
                tok += line[i++];
            }
            out.push_back(std::move(tok));
        }
    }
    return out;
}

Result<Scenario> ParseScenario(const std::string& text, const ScenarioCommands& commands) {
    Scenario sc;
    std::string_view rest = text;
    // editors on some systems start a UTF-8 file with a byte-order mark
    if (rest.starts_with(kByteOrderMark)) rest.remove_prefix(kByteOrderMark.size());
    int number = 0;
    // Captures number by reference, so a refusal names the line being read at that moment. Blank
    // and comment lines are counted too, which keeps the numbers equal to an editor's.
    auto refuse = [&number](const std::string& what) { return Error{AtLine(number, what)}; };
    while (!rest.empty()) {
        // Without a newline find gives npos, and min turns that into the end of the text. The
        // second min below keeps the removal inside the view when the last line has no newline:
        // "a\nb" removes 2 characters, then 1.
        const size_t end = std::min(rest.find('\n'), rest.size());
        const std::string line(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        ++number;
        auto words = Tokenize(line);
        if (!words) return refuse(words.error());
        const std::vector<std::string>& tokens = *words;
        if (tokens.empty()) continue;
        const std::string& name = tokens[0];
        const ScenarioCommandRow* row = commands.Find(name);
        if (!row) return refuse("unknown command " + Quote(name));
        // The command name is a token too, hence the minus one. For wait-scene, min is 1 and max
        // is 2, so three arguments are refused with "wait-scene takes 1 or 2 arguments, found 3".
        const size_t given = tokens.size() - 1, min = row->required.size(), max = min + row->optional.size();
        if (given < min || given > max) {
            std::string want =
                min == max ? std::to_string(min) : std::to_string(min) + " or " + std::to_string(max);
            return refuse(name + " takes " + want + " argument" + (max == 1 ? "" : "s") + ", found " +
                          std::to_string(given));
        }
        for (size_t a = 0; a < given; ++a) {
            const ScenarioArg& shape = a < min ? row->required[a] : row->optional[a - min];
            if (auto err = CheckArg(shape, tokens[a + 1])) return refuse(name + ": " + *err);
        }
        std::vector<std::string> args(tokens.begin() + 1, tokens.end());
        // Runs after the count and the shapes have passed, so a row's check may index its required
        // arguments freely.
        if (row->check)
            if (auto err = row->check(args)) return refuse(name + ": " + *err);
        sc.commands.push_back({number, name, std::move(args)});
    }
    return sc;
}

// ---------------------------------------------------------------- runner

ScenarioStep::ScenarioStep(ScenarioRunner& runner, World& w, const ScenarioCommand& c)
    : world(w), args(c.args), runner_(runner), command_(c) {}

// Precondition: argument i exists and its shape was Integer. The optional is dereferenced without
// a test, relying on CheckArg having parsed the same string.
int ScenarioStep::Integer(size_t i) const {
    return *ParseInt(args[i]);
}

// Same precondition as Integer, for an argument whose shape was Number.
double ScenarioStep::Number(size_t i) const {
    return *ParseNumber(args[i]);
}

void ScenarioStep::Fail(const std::string& what) {
    runner_.Fail(command_, what);
}

// Only records the wait; the handler returns at once and Step polls the condition. A second call
// in the same handler replaces the first. The functions outlive the step, so they must not refer
// to it or to the handler's locals. With the default timeout the deadline is infinite and never
// reached.
void ScenarioStep::WaitUntil(std::function<bool()> done, std::function<std::string()> timeoutMessage,
                             double timeoutSeconds) {
    runner_.wait_ = ScenarioRunner::Wait{std::move(done), std::move(timeoutMessage),
                                         world.time().unscaledTime + timeoutSeconds};
}

ScenarioRunner::ScenarioRunner(Scenario scenario, ScenarioCommands commands)
    : scenario_(std::move(scenario)), commands_(std::move(commands)) {}

// A non-empty failure_ is what marks the run as failed, and the prefix from AtLine guarantees it
// is non-empty whatever the message. The false return lets Execute fail in one statement.
bool ScenarioRunner::Fail(const ScenarioCommand& c, const std::string& what) {
    failure_ = AtLine(c.line, what);
    return false;
}

ScenarioRunner::Status ScenarioRunner::Step(World& world) {
    // Failure is final: later calls do nothing and report it again.
    if (!failure_.empty()) return Status::Failed;
    const double now = world.time().unscaledTime;
    if (wait_) {
        // The condition is tested before the deadline, so a wait that is fulfilled in the very
        // frame its time runs out still passes. next_ moves on only now, since it stays on the
        // waiting command while frames pass.
        if (wait_->done()) {
            wait_.reset();
            ++next_;
        } else if (now >= wait_->deadline) {
            // The message has to be built before the reset, which destroys the function that makes
            // it.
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
            // Points into scenario_.commands, which must not change while the wait is pending; a
            // later Step needs it to name the line in a timeout.
            waiting_ = &c;
            // A condition that already holds costs no frame, and the next command runs in this
            // same Step. framesStarted_ is set all the same, so even "frames 0" ends the time
            // before the first frame.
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

bool ScenarioRunner::Execute(World& world, const ScenarioCommand& c) {
    // a scenario parsed against other commands than these
    const ScenarioCommandRow* row = commands_.Find(c.name);
    if (!row) return Fail(c, "unknown command " + Quote(c.name));
    ScenarioStep step(*this, world, c);
    row->run(step);
    // Handlers return nothing, so failure_ is the only sign that one failed. A wait set before the
    // failure is dropped with it.
    if (!failure_.empty()) {
        wait_.reset();
        return false;
    }
    // a row that runs frames waits whenever it succeeds, and only such a row waits
    assert(wait_.has_value() == row->runsFrames);
    return true;
}

}  // namespace engine::testing
