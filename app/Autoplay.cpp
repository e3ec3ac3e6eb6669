/*
 * Plays a range of levels unattended by pressing the game's own buttons, a little on each call of
 * Step. The phases run from the menu through the garage, with a purchase if one is planned, to the
 * level selection, the drive and the result; from there the next level starts directly or by way
 * of the menu to shop. A phase that finds no button to press tries again on the next Step, and a
 * deadline in game time ends the run if its screen never comes. Finish writes the summary and sets
 * the exit code.
 */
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

// Erases the terminal's current line: the cursor to its start, then the rest cleared.
constexpr const char* kEraseLine = "\r\x1b[K";

std::string Format(const char* format, auto... values) {
    char line[240];
    // Text past 239 characters is cut. Values go through C varargs, so a std::string must be
    // passed as its c_str().
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

std::string NameOf(const std::vector<std::string>& names, int index) {
    if (index >= 0 && index < int(names.size())) return names[size_t(index)];
    return Format("#%d", index);
}

// "27 min 43 s", "1.1 s"
std::string Duration(double seconds) {
    if (seconds < 60) return Format("%.1f s", seconds);
    // Adding 0.5 rounds to the nearest second before splitting: 1662.6 becomes 1663, which is 27
    // min 43 s. From an hour on the seconds are dropped: 3725 gives 1 h 2 min.
    const long whole = long(seconds + 0.5);
    if (whole < 3600) return Format("%ld min %ld s", whole / 60, whole % 60);
    return Format("%ld h %ld min", whole / 3600, whole % 3600 / 60);
}

const char* PhaseName(int phase) {
    // Indexed by the number of the Phase without a range check, so this list must follow the order
    // of the enum and grow with it.
    static const char* names[] = {
        "the main menu", "the garage",    "the garage's truck", "a purchase",       "the level selection",
        "an unlock",     "the objective", "the level's end",    "the result panel", "the next scene"};
    return names[phase];
}

}  // namespace

engine::Result<LevelRange> ParseLevelRange(const std::string& text, int levelCount) {
    // Splits at the first dash. "4" has none and gives 4 to 4; "3-" and "-3" leave an empty half
    // and "1-2-3" leaves "2-3", which Number refuses.
    const size_t dash = text.find('-');
    const auto first = Number(text.substr(0, dash));
    const auto last = dash == std::string::npos ? first : Number(text.substr(dash + 1));
    if (!first || !last) return engine::Error{"expected levels as A-B or N, found \"" + text + "\""};
    // With 10 levels, "0-3", "8-11" and "5-2" are all refused here, so a returned range holds at
    // least one level.
    if (*first < 1 || *last > levelCount || *first > *last)
        return engine::Error{"expected levels from 1 to " + std::to_string(levelCount) +
                             ", first to last, found \"" + text + "\""};
    return LevelRange{*first, *last};
}

Autoplay::Autoplay(LevelRange range, std::ostream& out, std::ostream& errors)
    : range_(range), out_(out), errors_(errors), level_(range.first) {}

void Autoplay::Print(const std::string& line) {
    // The progress line ends without a line break, so it must be wiped first or the report would
    // be written onto its end.
    if (report_ == Report::Table) out_ << kEraseLine;
    out_ << line << std::endl;
}

void Autoplay::ShowProgress() {
    const auto wall = std::chrono::steady_clock::now();
    // Limited by the real clock, as game time may run many times faster: at most one draw per 100
    // ms.
    if (report_ != Report::Table || wall - shown_ < std::chrono::milliseconds(100)) return;
    shown_ = wall;
    game::GameManager* gm = manager_.get();
    const game::LevelsInfo* info = gm ? gm->currentLevel() : nullptr;
    const engine::GameObject* root = info ? info->level.get() : nullptr;
    const auto* road = root ? root->GetComponent<game::LevelRoad>() : nullptr;
    const engine::GameObject* truck = gm ? gm->activetruck.get() : nullptr;
    if (!road || !truck) return;
    const float total = std::max(1.0f, road->finishAt - road->spawnAt);
    const float along =
        std::clamp(road->road.Project(truck->transform().position()) - road->spawnAt, 0.0f, total);
    constexpr int kBar = 16;
    // With spawnAt 50, finishAt 450 and the truck at 150, total is 400 and along 100, so 4 of the
    // 16 cells fill. The clamp above keeps filled within 0 to 16; a negative count would wrap to a
    // huge length in the size_t casts.
    const int filled = int(along / total * kBar);
    const std::string bar = std::string(size_t(filled), '#') + std::string(size_t(kBar - filled), '.');
    float fuel = 0;
    // The gauge's position within its own range: 20 on a scale of 0 to 80 shows 25 %. Without a
    // gauge the line shows 0.
    if (const engine::Slider* gauge = gm->fuelConsumption.get())
        fuel = (gauge->value() - gauge->minValue) / std::max(1e-6f, gauge->maxValue - gauge->minValue);
    out_ << kEraseLine
         << Format("%3d  %-18.18s  [%s] %4.0f of %.0f m  %3.0f s left  fuel %3.0f %%", level_,
                   NameOf(levelNames_, level_ - 1).c_str(), bar.c_str(), along, total,
                   std::max(0.0f, gm->levelTime), fuel * 100)
         << std::flush;
}

void Autoplay::Enter(Phase phase, double timeout) {
    phase_ = phase;
    // Counts from phaseStart_, so that must be set before the call.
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
    // The hit test at the centre must return this very button; a panel on top makes it fail, and
    // the caller can try again on a later Step. A button with no RectTransform skips the test.
    if (auto* rect = found->gameObject().GetComponent<engine::RectTransform>())
        if (engine::HitTest(world, rect->WorldRect().center()) != found) return false;
    found->Press();
    return true;
}

// Buys the first truck not owned that the balance pays for, then drives the best one owned.
void Autoplay::PlanGarage(engine::World& world) {
    auto* garage = world.FindObjectOfType<game::TrucksSelection>();
    const int cash = PrefInt(game::keys::TotalCash);
    // -1 stands for no purchase. Say trucks 0 and 1 are owned, cash is 5000, truck 2 costs 8000
    // and truck 3 costs 4000: buying_ becomes 3 and target_ 1, the highest owned index.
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
    // Uses the catalogue's prices because this is asked from the result panel, outside the garage
    // scene. If no catalogue was read the loop is empty and the bot does not go back to shop.
    for (size_t i = 0; i < prices_.size(); ++i)
        if (engine::Prefs().GetInt(OwnedKey(int(i))) != 1 && prices_[i] <= cash && i > 0) return true;
    return false;
}

Autoplay::Status Autoplay::Finish(engine::World& world, int code, const std::string& why) {
    if (report_ == Report::Table) out_ << kEraseLine << std::flush;
    if (!why.empty()) errors_ << "autoplay stopped: " << why << std::endl;
    const double game = world.time().unscaledTime;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    const double ratio = wall > 0 ? game / wall : 0.0;
    if (report_ == Report::Lines) {
        Print(
            Format("autoplay done: completed=%d failed=%d balance=%d pay=%d gameTime=%.1fs wallTime=%.2fs "
                   "ratio=%.0f",
                   completed_, failed_, PrefInt(game::keys::TotalCash), totalPay_, game, wall, ratio));
    } else {
        const int played = completed_ + failed_;
        Print(Format("%d level%s completed, %d failed; total pay %d, balance %d", completed_,
                     played == 1 ? "" : "s", failed_, totalPay_, PrefInt(game::keys::TotalCash)));
        Print(Format("%s of game time in %s (%.0f times real time)", Duration(game).c_str(),
                     Duration(wall).c_str(), ratio));
    }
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
            for (const game::TruckSpec& t : *trucks) {
                prices_.push_back(t.price);
                truckNames_.push_back(t.name);
            }
        // the names only label the reports
        if (const auto levels = game::LoadLevelCatalogue(game::ContentPath("levels.json")))
            for (const game::LevelSpec& l : *levels) levelNames_.push_back(l.name);
        if (report_ == Report::Table)
            Print(Format("%3s  %-18s  %-9s  %9s  %5s  %7s  %s", "#", "level", "result", "time left", "pay",
                         "balance", "truck"));
        phaseStart_ = now;
        Enter(Phase::Menu);
    }
    // phaseStart_ moves only when a phase is entered, so repeated attempts within one phase share
    // one time limit.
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
    // After a level, its GameManager may still be the instance until the next scene is up;
    // comparing with manager_ keeps the bot from taking the finished level for the new one.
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
                // Planned once per visit: Browse and Buy then work from buying_ and target_, so
                // one visit buys at most one truck.
                PlanGarage(world);
                go(Phase::Browse);
            }
            break;
        case Phase::Browse: {
            // A planned purchase comes first, then the truck to drive. Each Step presses the arrow
            // toward want until vehicleIndex matches it.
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
                // Read straight after the press, so the sale must be saved by then; without this
                // check the bot would go on to choose a truck it does not own.
                if (engine::Prefs().GetInt(OwnedKey(buying_)) != 1)
                    return Finish(world, 1, "the garage did not sell truck " + std::to_string(buying_));
                const auto* info = world.FindObjectOfType<game::TrucksSelection>()
                                       ->trucks[size_t(buying_)]
                                       ->GetComponent<game::TruckInfoScript>();
                if (report_ == Report::Lines)
                    Print(Format("autoplay bought truck=%d price=%d balance=%d", buying_, info->price,
                                 PrefInt(game::keys::TotalCash)));
                else
                    Print(Format("     bought %s for %d, balance %d", NameOf(truckNames_, buying_).c_str(),
                                 info->price, PrefInt(game::keys::TotalCash)));
                // A lower-numbered truck does not displace a higher one: with target_ at 3, buying
                // 1 leaves 3 and buying 4 gives 4. Clearing buying_ then keeps Browse from
                // returning to Buy.
                target_ = std::max(target_, buying_);
                buying_ = -1;
                go(Phase::Browse);
            }
            break;
        case Phase::LevelSelection:
            if (scene == game::scenes::kLevelsSelection && world.FindObjectOfType<game::LevelsSelection>()) {
                // Levels up to UnlockedMission count as open. With it at 1 and level_ at 4, Unlock
                // needs three working presses before it returns here.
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
                // From here on freshLevel is false for this level, and Driving and Result can tell
                // when its manager has been replaced.
                manager_ = gm;
                driving_ = false;
                const auto* info = gm->currentLevel();
                // The level's own time plus 120 s of slack: a 300 s level gets 420 s, one with no
                // info 720 s.
                go(Phase::Driving, (info ? info->levelTime : 600) + 120);
            }
            break;
        case Phase::Driving: {
            if (!gm || gm != manager_.get()) return Finish(world, 1, "the level's scene went away");
            if (!driving_) {
                driving_ = game::StartDriveToFinish(world).ok();
                break;
            }
            if (!game::DriveFinished(world)) {
                ShowProgress();
                break;
            }
            // the pay and the unlock are saved the moment the level completes
            const bool won = gm->isLevelCompleted;
            ++(won ? completed_ : failed_);
            const int pay = won ? gm->finalScore : 0;
            totalPay_ += pay;
            const char* result = won ? "completed" : "failed";
            const float left = std::max(0.0f, gm->levelTime);
            const std::string name = NameOf(levelNames_, level_ - 1);
            const int truck = gm->currenttruckNo;
            if (report_ == Report::Lines)
                Print(
                    Format("autoplay level=%d result=%s timeLeft=%.1f pay=%d balance=%d truck=%d name=\"%s\"",
                           level_, result, left, pay, PrefInt(game::keys::TotalCash), truck, name.c_str()));
            else
                Print(Format("%3d  %-18.18s  %-9s  %7.1f s  %5d  %7d  %s", level_, name.c_str(), result, left,
                             pay, PrefInt(game::keys::TotalCash), NameOf(truckNames_, truck).c_str()));
            go(Phase::Result);
            break;
        }
        case Phase::Result:
            if (!gm || gm != manager_.get()) return Finish(world, 1, "the level's scene went away");
            // A failed level ends the run with code 1 even if more levels remain, but only once
            // the panel's button could be pressed.
            if (gm->isLevelFailed) {
                if (Shown(gm->levelFailedPanel) && Click(world, "FailedHomeButton"))
                    return Finish(world, 1, "level " + std::to_string(level_) + " failed");
                break;
            }
            if (!Shown(gm->levelCompletPanel)) break;
            // Shopping is considered only with another level to play. Going home takes the bot
            // through the menu and the garage again, with level_ already raised.
            if (level_ < range_.last && ShouldShop(world)) {
                if (Click(world, "CompleteHomeButton")) {
                    // Raised only after the press worked; otherwise each waiting Step would skip a
                    // level.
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
            // Either a different scene or a new GameManager in the gameplay scene shows that the
            // last level has been left.
            if (scene != game::scenes::kGamePlay || freshLevel) return Finish(world, failed_ ? 1 : 0);
            break;
    }
    return Status::Running;
}

}  // namespace app
