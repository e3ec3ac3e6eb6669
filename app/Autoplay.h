#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Result.h"

namespace engine {
class World;
}
namespace game {
class GameManager;
}

namespace app {

// Levels `first` to `last`, 1-based and inclusive.
struct LevelRange {
    int first = 1;
    int last = 15;
};

// "A-B" or "N", within 1..`levelCount`; an error when the text is no such range.
engine::Result<LevelRange> ParseLevelRange(const std::string& text, int levelCount);

// A bot that plays the game through its own buttons: from boot through the main menu and the
// garage (buying the next truck whenever the balance allows) to the level selection, then each
// level of the range with the autopilot, pressing Next after each completion. It reports each
// level and each purchase once the game has saved what the report says, then a summary with the
// total pay, the game time, the wall time and their ratio. As Lines (for pipes and tools), one
// line each:
//   autoplay level=<n> result=<completed|failed> timeLeft=<s> pay=<n> balance=<n> truck=<index>
//   name="<level>" autoplay bought truck=<index> price=<n> balance=<n> autoplay done: completed=<n>
//   failed=<n> balance=<n> pay=<n> gameTime=<s>s wallTime=<s>s ratio=<n>
// As a Table (for a person at a terminal), a row each, under a last line that shows the level
// being driven and is redrawn in place. Why it stopped early, when it did, goes to `errors`.
class Autoplay {
public:
    enum class Status { Running, Done };
    enum class Report { Lines, Table };

    Autoplay(LevelRange range, std::ostream& out, std::ostream& errors);
    Autoplay(LevelRange range, std::ostream& out) : Autoplay(range, out, out) {}
    void SetReport(Report report) { report_ = report; }

    // Before each frame: acts on what the game shows, or waits for it.
    Status Step(engine::World& world);
    // 0 when every level of the range was completed.
    int exitCode() const { return exitCode_; }

private:
    enum class Phase {
        Menu,
        Garage,
        Browse,
        Buy,
        LevelSelection,
        Unlock,
        Objective,
        Driving,
        Result,
        Leaving
    };

    void Enter(Phase phase, double timeout = 120);
    bool Click(engine::World& world, const std::string& name);
    Status Finish(engine::World& world, int code, const std::string& why = {});
    void PlanGarage(engine::World& world);
    bool ShouldShop(engine::World& world) const;
    // Table only: the line of the level being driven, at most a few times a second of wall time.
    void ShowProgress();
    void Print(const std::string& line);  // a row of the table, or a line

    LevelRange range_;
    std::ostream& out_;
    std::ostream& errors_;
    Phase phase_ = Phase::Menu;
    double deadline_ = 0;  // unscaled seconds
    double phaseStart_ = 0;
    bool started_ = false;
    bool driving_ = false;
    int level_ = 0;    // the level being played
    int target_ = 0;   // the garage's truck to take
    int buying_ = -1;  // the truck to buy, -1 for none
    int completed_ = 0;
    int failed_ = 0;
    int exitCode_ = 0;
    engine::Ref<game::GameManager> manager_;  // the level controller of the level being played
    std::vector<int> prices_;                 // the catalogue's, for deciding to go shopping
    std::vector<std::string> truckNames_, levelNames_;
    Report report_ = Report::Lines;
    int totalPay_ = 0;
    std::chrono::steady_clock::time_point shown_;  // when the progress line was last drawn
    std::chrono::steady_clock::time_point wallStart_;
};

}  // namespace app
