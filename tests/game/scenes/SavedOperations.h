/*
 * Lists the player actions that change saved progress, each as data that a test can run against a
 * store it picks. A `SavedGame` owns the world and the store. An operation's `setUp`, `open` and
 * `run` are called on the same `SavedGame` in that order, since each step relies on the values or
 * scene left by the one before. A test can read the store between `open` and `run` to see what the
 * operation alone changed.
 */
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Physics.h"
#include "engine/locale/Locale.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "game/level/GameManager.h"
#include "game/menus/LevelsSelection.h"
#include "game/menus/TrucksSelection.h"
#include "game/progress/ProgressKeys.h"
#include "game/rewards/DailyRewardds.h"
#include "game/scenes/Scenes.h"

namespace scenes_test {

// The game's real scenes over a store of the test's choosing, on a UTC clock that stands still.
struct SavedGame {
    engine::testing::TestWorld t;

    explicit SavedGame(std::shared_ptr<engine::KeyValueStore> store = nullptr) {
        // The preferences service goes in before SetUpWorld and before any scene loads, so nothing
        // set up here can have read another store. With a null store the test world keeps the
        // preferences it already has.
        if (store) t->SetService(std::make_shared<engine::PlayerPrefs>(std::move(store)));
        t.clock().SetElapsedSource([] { return 0.0; });
        // A fixed seed makes repeated runs draw the same random numbers, so their saved values can
        // be compared.
        t->random().Seed(7);
        game::SetUpWorld(t.world(), true);
    }
    // The index is static and outlives the world, so without this reset the next SavedGame would
    // start on the truck chosen in this one.
    ~SavedGame() { game::TrucksSelection::vehicleIndex = 0; }
    SavedGame(const SavedGame&) = delete;
    SavedGame& operator=(const SavedGame&) = delete;

    engine::PlayerPrefs& prefs() { return engine::Prefs(); }
    // Builds the scene; its objects wake and enable, and start with `frames` frames.
    void Open(const char* scene, int frames = 1) {
        t->LoadSceneNow(t->SceneIndex(scene));
        // With `frames` at 0 the scene is loaded but has had no update, which "streak lapse"
        // needs: its first update is the operation.
        t.Frame(frames);
    }
    template <class T>
    T* Find() const {
        return const_cast<SavedGame*>(this)->t->FindObjectOfType<T>();
    }
    // The level being played: the truck out and the player in control.
    game::GameManager* Driving() {
        Open("Game Play");
        game::GameManager* gm = game::GameManager::instance.get();
        // When the scene brings up no manager, both calls are skipped and the caller gets null.
        if (gm) {
            gm->Spawntruck();
            gm->StartGamePlay();
        }
        return gm;
    }
};

// Something the player does that changes saved progress: `setUp` writes what it starts from,
// `open` brings up its scene, and `run` is the operation itself, which alone changes saved values.
struct SavedOperation {
    const char* name;
    std::function<void(SavedGame&)> setUp;
    std::function<void(SavedGame&)> open;
    std::function<void(SavedGame&)> run;
};

// The list is built on the first call and lives until the program ends, so references to its
// entries stay valid.
inline const std::vector<SavedOperation>& SavedOperations() {
    using namespace game;
    using namespace std::chrono_literals;
    static const std::vector<SavedOperation> operations = {
        {"daily claim", [](SavedGame& g) { g.prefs().SetInt(keys::TotalEarning, 1000); },
         [](SavedGame& g) { g.Open("Main Menu"); },
         [](SavedGame& g) { g.Find<DailyRewardds>()->ClaimReward(); }},
        {"streak lapse",
         [](SavedGame& g) {
             g.prefs().SetInt(keys::CurrentStreak, 3);
             // On a UTC clock, 49 hours back is at least two calendar dates ago at any time of
             // day: from 12:00 it is 11:00 two days before, from 00:30 it is 23:30 three days
             // before.
             g.prefs().SetString(keys::LastClaimedTime,
                                 engine::CurrentLocale().FormatDateTime(g.t.clock().Now() - 49h));
         },
         [](SavedGame& g) { g.Open("Main Menu", 0); },
         [](SavedGame& g) { g.t.Frame(); }},  // the calendar's first update finds the streak lost
        {"garage entry",
         [](SavedGame& g) {
             // Entering the garage is itself the operation here, so `open` is empty and the scene
             // loads in `run`.
             g.prefs().SetInt(keys::SelectedVehicle, 3);
             g.prefs().SetInt(keys::TruckKey(0), 0);
         },
         [](SavedGame&) {}, [](SavedGame& g) { g.Open("Truck Selection"); }},
        {"truck purchase", [](SavedGame& g) { g.prefs().SetInt(keys::TotalCash, 100000); },
         [](SavedGame& g) { g.Open("Truck Selection"); },
         [](SavedGame& g) {
             auto* garage = g.Find<TrucksSelection>();
             // Browsing comes first, so the purchase acts on the truck moved to and not on the one
             // the garage opened with.
             garage->RightButton();
             garage->BuyButton();
         }},
        {"watched ad reward", [](SavedGame& g) { g.prefs().SetInt(keys::TotalCash, 500); },
         [](SavedGame& g) { g.Open("Truck Selection"); },
         [](SavedGame& g) { g.Find<TrucksSelection>()->OneLifeAdd(); }},
        {"level selection unlock", [](SavedGame& g) { g.prefs().SetInt(keys::UnlockedMission, 3); },
         [](SavedGame& g) { g.Open("Levels selection"); },
         [](SavedGame& g) { g.Find<LevelsSelection>()->Unlocklevelbutton(); }},
        {"level completion",
         [](SavedGame& g) {
             g.prefs().SetInt(keys::Level, 1);
             g.prefs().SetInt(keys::UnlockedMission, 1);
             g.prefs().SetInt(keys::TotalCash, 1000);
         },
         [](SavedGame& g) { g.Driving(); }, [](SavedGame&) { GameManager::instance->LevelCompleted(); }},
        {"refuel",
         [](SavedGame& g) {
             g.prefs().SetInt(keys::Level, 1);
             g.prefs().SetInt(keys::TotalEarning, 500);
         },
         [](SavedGame& g) { g.Driving(); },
         [](SavedGame& g) {
             engine::GameObject* station = g.t.Create("Station");
             station->tag = "Refuele";
             auto* zone = station->AddComponent<engine::Collider>();
             zone->isTrigger = true;
             // The trigger event is sent by hand, so the truck need not be driven into the zone.
             g.t->SendTriggerEnter(*GameManager::instance->activetruck.get(), *zone);
         }},
    };
    return operations;
}

inline const SavedOperation& SavedOperationNamed(const std::string& name) {
    for (const SavedOperation& op : SavedOperations())
        if (op.name == name) return op;
    // An unknown name throws, so a mistyped one stops the test instead of running nothing.
    throw std::invalid_argument("no saved operation " + name);
}

}  // namespace scenes_test
