// A monkey plays the real game: random taps on the screen, random presses of whatever can be
// pressed, random driving input, for many frames from the boot scene with a fixed seed. When it
// quits the game, the game starts again on the same saved progress. Nothing may crash, no
// exception may escape a hook, the engine may log no error, and saved progress may only grow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/locale/Locale.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqliteStore.h"
#include "engine/ui/Widgets.h"
#include "engine/vehicle/TruckController.h"
#include "game/scenes/Scenes.h"
#include "tests/engine/prefs/TempDir.h"

namespace {

using engine::Debug;

// Lines the engine writes when something went wrong underneath the game.
bool EngineError(const std::string& line) {
    for (const char* start : {"exception in", "scene ", "loading scene", "Invoke:", "a routine of ",
                              "Timeline:", "saved progress:", "MeshCollider", "locale "})
        if (line.rfind(start, 0) == 0) return true;
    return line.find(" has no operation \"") != std::string::npos;
}

long FramesToRun() {
    if (const char* n = std::getenv("ROADHAUL_MONKEY_FRAMES"); n && *n) return std::atol(n);
    return ROADHAUL_MONKEY_FRAMES;
}

constexpr int kLevels = 15;
constexpr int kTruckKeys = 32;  // more than the garage will ever hold

// What saved progress looked like so far; it may grow, never shrink.
struct Progress {
    int unlocked = 0;
    std::set<int> owned;

    void Check(const engine::PlayerPrefs& p, long frame) {
        if (p.HasKey("Level")) {
            const int level = p.GetInt("Level");
            ASSERT_TRUE(level >= 1 && level <= kLevels) << "Level " << level << " at frame " << frame;
        }
        const int now = p.GetInt("UnlockedMission");
        ASSERT_GE(now, unlocked) << "UnlockedMission fell at frame " << frame;
        unlocked = now;
        for (int i = 0; i < kTruckKeys; ++i) {
            const bool has = p.GetInt("Velmora" + std::to_string(i)) == 1;
            if (owned.count(i)) {
                ASSERT_TRUE(has) << "truck " << i << " lost at frame " << frame;
            }
            if (has) owned.insert(i);
        }
        ASSERT_GE(p.GetInt("TotalCash"), 0) << "frame " << frame;
    }
};

class Monkey {
public:
    explicit Monkey(unsigned seed) : rng_(seed) {}

    // One frame's worth of mischief.
    void Play(engine::World& world, long frame) {
        frame_ = frame;
        if (Chance(8)) Tap(world, {Uniform(0, 1920), Uniform(0, 1080)});
        if (Chance(40)) PressAnyButton(world);
        if (Chance(30))
            world.ForEachBehaviour([&](engine::Behaviour& b) {
                if (auto* truck = dynamic_cast<engine::TruckController*>(&b)) {
                    truck->controls.throttle = Uniform(-1, 1);
                    truck->controls.steer = Uniform(-1, 1);
                    truck->controls.brake = Chance(4) ? Uniform(0, 1) : 0;
                    truck->controls.handbrake = Chance(10) ? 1 : 0;
                }
            });
    }

    long presses = 0;
    long lastPress = 0;  // frame of the last press

private:
    bool Chance(int oneIn) { return std::uniform_int_distribution<int>(0, oneIn - 1)(rng_) == 0; }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

    void Tap(engine::World& world, engine::Vec2 at) {
        if (engine::Button* b = engine::HitTest(world, at)) {
            ++presses;
            lastPress = frame_;
            b->Press();
        }
    }

    // A button that a tap at its centre would reach, like a player who aims.
    void PressAnyButton(engine::World& world) {
        std::vector<engine::Button*> buttons;
        world.ForEachBehaviour([&](engine::Behaviour& b) {
            if (auto* button = dynamic_cast<engine::Button*>(&b); button && engine::IsInteractable(*button))
                buttons.push_back(button);
        });
        if (buttons.empty()) return;
        engine::Button* pick = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng_)];
        auto* rect = pick->gameObject().GetComponent<engine::RectTransform>();
        if (!rect || engine::HitTest(world, rect->WorldRect().center()) == pick) {
            ++presses;
            lastPress = frame_;
            pick->Press();
        }
    }

    std::mt19937 rng_;
    long frame_ = 0;
};

// A screen with nothing to press for this long: the player gives up and restarts the game.
constexpr long kStuckFrames = 10 * 60;

}  // namespace

TEST(Monkey, RandomTapsAndDrivingAcrossEveryScreenBreakNothingAndLoseNoProgress) {
    const long frames = FramesToRun();
    prefs_test::TempDir data;
    std::vector<std::string> errors;
    Debug::Clear();
    Debug::SetListener([&](const std::string& line) {
        if (EngineError(line) && errors.size() < 20) errors.push_back(line);
    });

    Monkey monkey(20251224);
    Progress progress;
    std::map<std::string, long> framesIn;
    long frame = 0;
    int starts = 0, stuck = 0;
    while (frame < frames && errors.empty() && !::testing::Test::HasFatalFailure()) {
        // one run of the game, until the monkey quits it
        ++starts;
        engine::World world(std::make_unique<engine::FixedFrameClock>(1.0 / 60));
        world.SetService(std::make_shared<engine::PlayerPrefs>(engine::SqliteStore::Open(data.path())));
        world.SetService(std::make_shared<engine::Locale>(engine::Locale::FromName("en_US")));
        world.urlOpener = [](const std::string&) {};
        world.random().Seed(static_cast<uint32_t>(starts));
        game::SetUpWorld(world, true);
        world.LoadSceneNow(0);
        auto& prefs = engine::Prefs();
        monkey.lastPress = frame;
        while (frame < frames && !world.quitRequested() && errors.empty()) {
            if (frame - monkey.lastPress > kStuckFrames) {
                ++stuck;
                break;
            }
            monkey.Play(world, frame);
            world.Frame();
            ++frame;
            ++framesIn[world.activeScene().name];
            progress.Check(prefs, frame);
            if (::testing::Test::HasFatalFailure()) break;
            if (frame % 4096 == 0) Debug::Clear();  // the log keeps every line; the listener has seen them
        }
    }
    Debug::SetListener({});

    EXPECT_TRUE(errors.empty()) << "first engine error: " << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(frame, frames);
    for (const char* scene : {"Splash", "Main Menu", "Truck Selection", "Levels selection", "Game Play"})
        EXPECT_GT(framesIn[scene], 0) << "the monkey never reached " << scene;
    std::string where;
    for (const auto& [name, n] : framesIn)
        where += " " + (name.empty() ? "(none)" : name) + "=" + std::to_string(n);
    std::cout << "monkey: " << frame << " frames, " << monkey.presses << " presses, " << starts << " starts ("
              << stuck << " after a screen with nothing to press)," << where << "; unlocked "
              << progress.unlocked << ", trucks owned " << progress.owned.size() << std::endl;
}
