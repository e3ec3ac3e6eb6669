#include "app/Autoplay.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Widgets.h"
#include "game/common/SceneNames.h"
#include "game/level/GameManager.h"
#include "game/level/LevelRoad.h"
#include "game/menus/LevelsSelection.h"
#include "game/menus/TruckInfoScript.h"
#include "game/menus/TrucksSelection.h"
#include "game/progress/ProgressKeys.h"
#include "game/scenes/GamePlayScene.h"

namespace app {

namespace {

std::optional<int> Number(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

int PrefInt(std::string_view key) {
    return engine::Prefs().GetInt(std::string(key));
}

std::string OwnedKey(int truck) {
    return std::string(game::keys::TruckPrefix) + std::to_string(truck);
}

bool Shown(const engine::Ref<engine::GameObject>& o) {
    return o && o->activeInHierarchy();
}

const char* PhaseName(int phase) {
    static const char* names[] = {
        "the main menu", "the garage",    "the garage's truck", "a purchase",       "the level selection",
        "an unlock",     "the objective", "the level's end",    "the result panel", "the next scene"};
    return names[phase];
}

}  // namespace

engine::Result<LevelRange> ParseLevelRange(const std::string& text, int levelCount) {
    const size_t dash = text.find('-');
    const auto first = Number(text.substr(0, dash));
    const auto last = dash == std::string::npos ? first : Number(text.substr(dash + 1));
    if (!first || !last) return engine::Error{"expected levels as A-B or N, found \"" + text + "\""};
    if (*first < 1 || *last > levelCount || *first > *last)
        return engine::Error{"expected levels from 1 to " + std::to_string(levelCount) +
                             ", first to last, found \"" + text + "\""};
    return LevelRange{*first, *last};
}

Autoplay::Autoplay(LevelRange range, std::ostream& out, std::ostream& errors)
    : range_(range), out_(out), errors_(errors), level_(range.first) {}

void Autoplay::Enter(Phase phase, double timeout) {
    phase_ = phase;
    deadline_ = phaseStart_ + timeout;
}

// A press on a visible, interactable button that nothing covers, as a player's tap would be.
bool Autoplay::Click(engine::World& world, const std::string& name) {
    engine::Button* found = nullptr;
    world.ForEachBehaviour([&](engine::Behaviour& b) {
        auto* button = dynamic_cast<engine::Button*>(&b);
        if (!found && button && engine::IsInteractable(*button) &&
            (button->gameObject().name() == name || button->Label() == name))
            found = button;
    });
    if (!found) return false;
    if (auto* rect = found->gameObject().GetComponent<engine::RectTransform>())
        if (engine::HitTest(world, rect->WorldRect().center()) != found) return false;
    found->Press();
    return true;
}

// Buys the first truck not owned that the balance pays for, then drives the best one owned.
void Autoplay::PlanGarage(engine::World& world) {
    auto* garage = world.FindObjectOfType<game::TrucksSelection>();
    const int cash = PrefInt(game::keys::TotalCash);
    buying_ = -1;
    target_ = 0;
    for (int i = 0; garage && i < int(garage->trucks.size()); ++i) {
        const auto* truck = garage->trucks[size_t(i)].get();
        const auto* info = truck ? truck->GetComponent<game::TruckInfoScript>() : nullptr;
        if (engine::Prefs().GetInt(OwnedKey(i)) == 1) {
            target_ = i;
        } else if (buying_ < 0 && info && info->price <= cash) {
            buying_ = i;
        }
    }
}

bool Autoplay::ShouldShop(engine::World&) const {
    const int cash = PrefInt(game::keys::TotalCash);
    for (size_t i = 0; i < prices_.size(); ++i)
        if (engine::Prefs().GetInt(OwnedKey(int(i))) != 1 && prices_[i] <= cash && i > 0) return true;
    return false;
}

Autoplay::Status Autoplay::Finish(engine::World& world, int code, const std::string& why) {
    if (!why.empty()) errors_ << "autoplay stopped: " << why << std::endl;
    const double game = world.time().unscaledTime;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    char line[200];
    std::snprintf(line, sizeof line,
                  "autoplay done: completed=%d failed=%d balance=%d gameTime=%.1fs wallTime=%.2fs ratio=%.0f",
                  completed_, failed_, PrefInt(game::keys::TotalCash), game, wall,
                  wall > 0 ? game / wall : 0.0);
    out_ << line << std::endl;
    exitCode_ = code;
    return Status::Done;
}

Autoplay::Status Autoplay::Step(engine::World& world) {
    const double now = world.time().unscaledTime;
    if (!started_) {
        started_ = true;
        wallStart_ = std::chrono::steady_clock::now();
        // the prices only tell the bot when to go shopping: it plays on without them
        if (const auto trucks = game::LoadTruckCatalogue(game::ContentPath("trucks.json")))
            for (const game::TruckSpec& t : *trucks) prices_.push_back(t.price);
        phaseStart_ = now;
        Enter(Phase::Menu);
    }
    if (now > deadline_)
        return Finish(world, 1,
                      std::string("nothing happened in ") + PhaseName(int(phase_)) + " for " +
                          std::to_string(int(deadline_ - phaseStart_)) + " s");
    auto go = [&](Phase next, double timeout = 120) {
        phaseStart_ = now;
        Enter(next, timeout);
    };
    const std::string& scene = world.activeScene().name;
    game::GameManager* gm = game::GameManager::instance.get();
    const bool freshLevel =
        scene == game::scenes::kGamePlay && gm && gm->isActiveAndEnabled() && gm != manager_.get();

    // a first launch asks for ad consent before anything else; the bot accepts, as most players do
    if (scene == game::scenes::kBoot) Click(world, "AcceptButton");

    switch (phase_) {
        case Phase::Menu:
            if (scene == game::scenes::kMainMenu && Click(world, "PlayButton")) go(Phase::Garage);
            break;
        case Phase::Garage:
            // the garage opens on truck 0 once its controller is enabled
            if (scene == game::scenes::kTruckSelection && world.FindObjectOfType<game::TrucksSelection>()) {
                PlanGarage(world);
                go(Phase::Browse);
            }
            break;
        case Phase::Browse: {
            const int want = buying_ >= 0 ? buying_ : target_;
            if (game::TrucksSelection::vehicleIndex < want) {
                Click(world, "RightArrow");
            } else if (game::TrucksSelection::vehicleIndex > want) {
                Click(world, "LeftArrow");
            } else if (buying_ >= 0) {
                go(Phase::Buy);
            } else if (Click(world, "NextButton")) {
                go(Phase::LevelSelection);
            }
            break;
        }
        case Phase::Buy:
            if (Click(world, "BuyButton")) {
                if (engine::Prefs().GetInt(OwnedKey(buying_)) != 1)
                    return Finish(world, 1, "the garage did not sell truck " + std::to_string(buying_));
                const auto* info = world.FindObjectOfType<game::TrucksSelection>()
                                       ->trucks[size_t(buying_)]
                                       ->GetComponent<game::TruckInfoScript>();
                out_ << "autoplay bought truck=" << buying_ << " price=" << info->price
                     << " balance=" << PrefInt(game::keys::TotalCash) << std::endl;
                target_ = std::max(target_, buying_);
                buying_ = -1;
                go(Phase::Browse);
            }
            break;
        case Phase::LevelSelection:
            if (scene == game::scenes::kLevelsSelection && world.FindObjectOfType<game::LevelsSelection>()) {
                if (PrefInt(game::keys::UnlockedMission) < level_) {
                    go(Phase::Unlock);
                } else if (Click(world, "Level " + std::to_string(level_))) {
                    go(Phase::Objective);
                }
            }
            break;
        case Phase::Unlock:
            // the level selection's own unlock, one level a press
            if (PrefInt(game::keys::UnlockedMission) < level_)
                Click(world, "UnlockLevelButton");
            else
                go(Phase::LevelSelection);
            break;
        case Phase::Objective:
            if (freshLevel && Shown(gm->objectivePanel) && Click(world, "OKButton")) {
                manager_ = gm;
                driving_ = false;
                const auto* info = gm->currentLevel();
                go(Phase::Driving, (info ? info->levelTime : 600) + 120);
            }
            break;
        case Phase::Driving: {
            if (!gm || gm != manager_.get()) return Finish(world, 1, "the level's scene went away");
            if (!driving_) {
                driving_ = game::StartDriveToFinish(world).ok();
                break;
            }
            if (!game::DriveFinished(world)) break;
            // the pay and the unlock are saved the moment the level completes
            const bool won = gm->isLevelCompleted;
            ++(won ? completed_ : failed_);
            char line[160];
            std::snprintf(line, sizeof line, "autoplay level=%d result=%s timeLeft=%.1f pay=%d balance=%d",
                          level_, won ? "completed" : "failed", std::max(0.0f, gm->levelTime),
                          won ? gm->finalScore : 0, PrefInt(game::keys::TotalCash));
            out_ << line << std::endl;
            go(Phase::Result);
            break;
        }
        case Phase::Result:
            if (!gm || gm != manager_.get()) return Finish(world, 1, "the level's scene went away");
            if (gm->isLevelFailed) {
                if (Shown(gm->levelFailedPanel) && Click(world, "FailedHomeButton"))
                    return Finish(world, 1, "level " + std::to_string(level_) + " failed");
                break;
            }
            if (!Shown(gm->levelCompletPanel)) break;
            if (level_ < range_.last && ShouldShop(world)) {
                if (Click(world, "CompleteHomeButton")) {
                    ++level_;
                    go(Phase::Menu);
                }
            } else if (Click(world, "NextButton")) {
                if (level_ == range_.last) {
                    go(Phase::Leaving);
                } else {
                    ++level_;
                    go(Phase::Objective);
                }
            }
            break;
        case Phase::Leaving:
            if (scene != game::scenes::kGamePlay || freshLevel) return Finish(world, failed_ ? 1 : 0);
            break;
    }
    return Status::Running;
}

}  // namespace app
