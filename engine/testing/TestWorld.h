#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine::testing {

// A World for tests: fixed-step frames of virtual time, a memory store, en_US formats, a captured
// log and a movable UTC clock. The log is cleared when it is made.
class TestWorld {
public:
    explicit TestWorld(double frameStep = 1.0 / 60);
    ~TestWorld();

    World& world() { return world_; }
    World* operator->() { return &world_; }

    void Frame(int count = 1);
    // Runs frames until `seconds` of real (virtual) time have passed.
    void Advance(double seconds);
    // Runs frames until the condition holds; false if it did not within `maxSeconds`.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds);

    GameObject* Create(const std::string& name, GameObject* parent = nullptr) {
        return world_.CreateObject(name, parent);
    }

    std::vector<std::string> Log() const { return Debug::Lines(); }
    bool Logged(const std::string& line) const { return Debug::Contains(line); }
    size_t LogCount(const std::string& line) const { return Debug::Count(line); }
    void ClearLog() { Debug::Clear(); }

    Clock& clock() { return world_.utcClock(); }
    void AdvanceClock(double hours) { world_.utcClock().Advance(hours * 3600.0); }
    double frameStep() const { return step_; }

private:
    double step_;
    World world_;
};

}  // namespace engine::testing
