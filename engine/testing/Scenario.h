#pragma once
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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

struct ScenarioParseError {
    int line;
    std::string message;
};

struct Scenario {
    std::vector<ScenarioCommand> commands;
};

// Parses a scenario text; on the first malformed line, returns its error instead.
std::variant<Scenario, ScenarioParseError> ParseScenario(const std::string& text);
// Splits one line into words and quoted texts; an error message for an unterminated quote or a bad escape.
std::optional<std::string> Tokenize(const std::string& line, std::vector<std::string>& out);

// What the game offers the runner beyond the engine (filled in by the game's set-up).
struct ScenarioHooks {
    // Starts the autopilot on the driven truck towards the current level's finish; false and a
    // reason when there is no level being driven.
    std::function<bool(engine::World&, std::string& why)> startDriveToFinish;
    // Whether the level that drive-to-finish started has ended (completed or failed).
    std::function<bool(engine::World&)> driveFinished;
    std::function<bool(engine::World&, const std::string& file, std::string& why)> screenshot;
};

// Runs a scenario against a World, one step before each frame.
class ScenarioRunner {
public:
    enum class Status { RunFrame, Passed, Failed };

    ScenarioRunner(Scenario scenario, ScenarioHooks hooks = {});

    // Runs commands until one needs frames to pass (or the end, or a failure).
    Status Step(engine::World& world);
    // True until the first command that runs frames has been reached.
    bool beforeFirstFrame() const { return !framesStarted_; }
    const std::string& failure() const { return failure_; }
    size_t commandCount() const { return scenario_.commands.size(); }

private:
    struct Wait {
        std::function<bool()> done;
        std::function<std::string()> timeoutMessage;
        double deadline = 0;  // unscaled seconds
    };
    bool Execute(engine::World& world, const ScenarioCommand& c);  // false: failed
    bool Fail(const ScenarioCommand& c, const std::string& what);

    Scenario scenario_;
    ScenarioHooks hooks_;
    size_t next_ = 0;
    std::optional<Wait> wait_;
    const ScenarioCommand* waiting_ = nullptr;
    bool framesStarted_ = false;
    std::string failure_;
};

}  // namespace engine::testing
