#pragma once
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {
class World;
}

namespace engine::testing {

// One line of a scenario file: a command and its arguments (quotes removed, escapes resolved).
struct ScenarioCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
};

struct Scenario {
    std::vector<ScenarioCommand> commands;
};

// What one argument of a command must look like; the parser refuses anything else.
struct ScenarioArg {
    enum class Kind { Integer, Number, Text, TrueFalse, DrivingInput };
    Kind kind = Kind::Text;
    // Integers and numbers only: the values allowed, and how a refusal names them ("seconds from 0
    // to 1000000"); no name, no limit.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::string allowed = {};

    static ScenarioArg Integer() { return {Kind::Integer}; }
    static ScenarioArg Number() { return {Kind::Number}; }
    static ScenarioArg Text() { return {Kind::Text}; }
    static ScenarioArg TrueFalse() { return {Kind::TrueFalse}; }
    // throttle, steer, brake or handbrake
    static ScenarioArg DrivingInput() { return {Kind::DrivingInput}; }
    // The duration every waiting command takes.
    static ScenarioArg Seconds() { return Number().Within(0, 1e6, "seconds from 0 to 1000000"); }
    ScenarioArg Within(double lo, double hi, std::string what) const {
        return {kind, lo, hi, std::move(what)};
    }
};

class ScenarioRunner;

// What a command's handler works with while it runs: the world, the line's arguments (already
// checked against the row's shapes), and the way to fail or to let frames pass.
class ScenarioStep {
public:
    World& world;
    const std::vector<std::string>& args;

    int Integer(size_t i) const;
    double Number(size_t i) const;
    bool TrueFalse(size_t i) const { return args[i] == "true"; }

    // Stops the run with "scenario line N: what".
    void Fail(const std::string& what);
    // Rows that run frames only: frames pass until done() holds; after timeoutSeconds of real time
    // the run fails with timeoutMessage().
    void WaitUntil(std::function<bool()> done, std::function<std::string()> timeoutMessage,
                   double timeoutSeconds = std::numeric_limits<double>::infinity());

private:
    friend class ScenarioRunner;
    ScenarioStep(ScenarioRunner& runner, World& w, const ScenarioCommand& c);
    ScenarioRunner& runner_;
    const ScenarioCommand& command_;
};

// One command of the language: its name, its arguments, whether it lets frames pass, what it does.
struct ScenarioCommandRow {
    std::string name;
    std::vector<ScenarioArg> required = {};
    std::vector<ScenarioArg> optional = {};
    bool runsFrames = false;
    std::function<void(ScenarioStep&)> run = {};
    // A check of the arguments beyond their shapes: the refusal, or nothing.
    std::function<std::optional<std::string>(const std::vector<std::string>&)> check = {};
};

// The commands a scenario may use: the engine's own, and the rows the layers above add.
class ScenarioCommands {
public:
    ScenarioCommands();  // the engine's rows

    // A second row of the same name is a programming error: it throws.
    void Add(ScenarioCommandRow row);
    const ScenarioCommandRow* Find(std::string_view name) const;
    const std::vector<ScenarioCommandRow>& rows() const { return rows_; }

private:
    std::vector<ScenarioCommandRow> rows_;
};

// The largest scenario file a run reads: far more than any hand-written one, far less than what
// would take the machine's memory.
inline constexpr std::size_t kMaxScenarioBytes = std::size_t(4) << 20;

// Parses a scenario text against the commands it may use; on the first malformed line, its
// error, "scenario line N: ...". A byte-order mark at the start is skipped.
Result<Scenario> ParseScenario(const std::string& text, const ScenarioCommands& commands);
// Splits one line into words and quoted texts; refuses an unterminated quote or a bad escape.
Result<std::vector<std::string>> Tokenize(const std::string& line);

// Runs a scenario against a World, one step before each frame.
class ScenarioRunner {
public:
    enum class Status { RunFrame, Passed, Failed };

    ScenarioRunner(Scenario scenario, ScenarioCommands commands);

    // Runs commands until one needs frames to pass (or the end, or a failure).
    Status Step(World& world);
    // True until the first command that runs frames has been reached.
    bool beforeFirstFrame() const { return !framesStarted_; }
    const std::string& failure() const { return failure_; }
    size_t commandCount() const { return scenario_.commands.size(); }

private:
    friend class ScenarioStep;
    struct Wait {
        std::function<bool()> done;
        std::function<std::string()> timeoutMessage;
        double deadline = 0;  // unscaled seconds
    };
    bool Execute(World& world, const ScenarioCommand& c);  // false: failed
    bool Fail(const ScenarioCommand& c, const std::string& what);

    Scenario scenario_;
    ScenarioCommands commands_;
    size_t next_ = 0;
    std::optional<Wait> wait_;
    const ScenarioCommand* waiting_ = nullptr;
    bool framesStarted_ = false;
    std::string failure_;
};

}  // namespace engine::testing
