/*
 * Drives a World by hand for tests. The constructor gives it a fixed start time, in-memory
 * preferences and an en_US locale, and the helpers then step it in whole frames of step_ seconds.
 */
#include "engine/testing/TestWorld.h"

#include <cmath>

#include "engine/locale/Locale.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/prefs/PlayerPrefs.h"

namespace engine::testing {

namespace {
// A fixed UTC start, so tests that print dates see the same ones on every run.
Clock::TimePoint FixedStart() {
    return Clock::TimePoint(std::chrono::seconds(1741010709));  // 2025-03-03 14:05:09 UTC
}
}  // namespace

TestWorld::TestWorld(double frameStep)
    : step_(frameStep), world_(std::make_unique<FixedFrameClock>(frameStep)) {
    Debug::Clear();
    world_.utcClock().SetStart(FixedStart());
    world_.urlOpener = [](const std::string& url) { Debug::Log("opened " + url); };
    world_.SetService(std::make_shared<PlayerPrefs>(std::make_shared<MemoryStore>()));
    world_.SetService(std::make_shared<Locale>(Locale::FromName("en_US")));
    world_.MakeCurrent();
}

TestWorld::~TestWorld() = default;

void TestWorld::Frame(int count) {
    for (int i = 0; i < count; ++i) world_.Frame();
}

void TestWorld::Advance(double seconds) {
    // Rounds to the nearest frame, so 0.5 s at a step of 1/60 runs 30 frames even if the division
    // lands just beside 30.
    const int frames = static_cast<int>(std::llround(seconds / step_));
    Frame(frames);
}

bool TestWorld::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    const int frames = static_cast<int>(std::ceil(maxSeconds / step_));
    for (int i = 0; i < frames; ++i) {
        if (condition()) return true;
        world_.Frame();
    }
    // Tested once more after the last frame, so a success in that frame counts and a limit of 0
    // still tests once.
    return condition();
}

}  // namespace engine::testing
