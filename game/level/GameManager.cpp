#include "game/level/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/core/Debug.h"
#include "engine/core/Physics.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/vehicle/ChaseCamera.h"
#include "game/level/AudioControlls.h"
#include "game/level/TypeWriterTextEffects.h"
#include "game/menus/LoadingRoutine.h"
#include "game/menus/TrucksSelection.h"
#include "game/progress/ProgressKeys.h"

namespace game {

engine::Ref<GameManager> GameManager::instance;

namespace {

constexpr float kFuelPerFrame = 0.03f;
constexpr float kLowFuel = 20;
constexpr double kGetReadySeconds = 6;

void Show(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (auto* o = obj.get()) o->SetActive(on);
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (auto* t = label.get()) t->text = std::move(text);
}

void PlaceAt(engine::GameObject* obj, const engine::Ref<engine::GameObject>& pose) {
    if (!obj || !pose) return;
    obj->transform().setPosition(pose->transform().position());
    obj->transform().setRotation(pose->transform().rotation());
}

void PlayClick() {
    if (auto* sounds = AudioControlls::instance.get()) sounds->PlayClickClipSound();
}

// A saved index the scene cannot play falls back to the nearest one it can, with one line
// in the log, rather than reading past the designers' arrays.
int NearestIndex(int index, size_t count, const std::string& what, int shownBase) {
    if (count == 0 || (index >= 0 && index < static_cast<int>(count))) return index;
    const int nearest = std::clamp(index, 0, static_cast<int>(count) - 1);
    engine::Debug::Log(what + " " + std::to_string(index + shownBase) + " is not in this scene: playing " +
                       what + " " + std::to_string(nearest + shownBase));
    return nearest;
}

}  // namespace

std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "\u221E" : "-\u221E";
    // the shortest digits that read back as the same float, then laid out as .NET's general form
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, std::abs(value), std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<size_t>(result.ptr - buf));  // "9.05e+01"
    const size_t e = sci.find('e');
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits.push_back(c);

    std::string out = std::signbit(value) ? "-" : "";
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            out.append("0.").append(static_cast<size_t>(-exponent - 1), '0').append(digits);
        } else {
            const size_t whole = static_cast<size_t>(exponent) + 1;
            if (digits.size() < whole) digits.append(whole - digits.size(), '0');
            out.append(digits, 0, whole);
            if (digits.size() > whole) out.append(".").append(digits, whole);
        }
    } else {
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out.append(digits, 0, 1);
        if (digits.size() > 1) out.append(".").append(digits, 1);
        out.append(exp);
    }
    return out;
}

const LevelsInfo* GameManager::currentLevel() const {
    if (currentLevelNo < 0 || currentLevelNo >= static_cast<int>(levels.size())) return nullptr;
    return &levels[currentLevelNo];
}

engine::TruckController* GameManager::currentTruckController() const {
    if (currenttruckNo < 0 || currenttruckNo >= static_cast<int>(trucks.size())) return nullptr;
    auto* truck = trucks[currenttruckNo].get();
    return truck ? truck->GetComponent<engine::TruckController>() : nullptr;
}

void GameManager::Awake() {
    instance = this;
}

void GameManager::Start() {
    Show(gamePlayPanel, false);

    const int saved = engine::Prefs().GetInt(keys::Level);
    currentLevelNo = NearestIndex(saved - 1, levels.size(), "level", 1);
    currenttruckNo = NearestIndex(TrucksSelection::vehicleIndex, trucks.size(), "truck", 0);

    if (currenttruckNo >= 0 && currenttruckNo < static_cast<int>(trucks.size()))
        activetruck = trucks[currenttruckNo];
    Show(objectivePanel, true);

    if (auto* truck = currentTruckController()) truck->controlSwitch = isGameStarted;
    const LevelsInfo* info = currentLevel();
    if (!info) {
        engine::Debug::Log("the gameplay scene has no level to play");
        return;
    }
    // the panel goes up first: its typewriter's enable-time run shows the designers' text,
    // and the run begun at its first start types the objective
    if (auto* label = objectiveText.get())
        if (auto* typer = label->gameObject().GetComponent<TypeWriterTextEffects>())
            typer->fullText = info->ObjectiveText;
    PlaceAt(activetruck.get(), info->spawnPoint);
    Show(info->level, true);
    levelTime = info->levelTime;
    SetText(timeRemainingText, FloatText(levelTime));
    if (auto* finish = info->FinishPoint.get())
        if (auto* collider = finish->GetComponent<engine::Collider>()) collider->setEnabled(true);
}

void GameManager::Update() {
    if (isGameStarted && isTimerOn && !isGamePaused && !isLevelCompleted && !isLevelFailed && !isFuel) {
        TimeCalculation();
        // per frame, not per second: the designers tuned the tank to the target frame rate
        if (auto* fuel = fuelConsumption.get()) {
            fuel->setValue(fuel->value() - kFuelPerFrame);
            if (fuel->value() <= kLowFuel) Show(fuellow, true);
            // the gauge clamps at its minimum, so an empty tank reads exactly 0
            if (fuel->value() == 0) {
                if (auto* truck = currentTruckController()) truck->controlSwitch = false;
                SetText(fuelEndText, "FUEL END! ");
                LevelFailed();
            }
        }
    }
    CargoStep();
}

void GameManager::TimeCalculation() {
    // 0 still counts as time left; the frame after the clock goes negative ends the level
    if (!(levelTime >= 0)) {
        TimeOver();
        return;
    }
    levelTime -= engine::Time::deltaTime();
    const int whole = static_cast<int>(levelTime);
    if (levelTime < 60) {
        std::string text = "0 : ";
        text.append(std::to_string(whole)).append(" ");
        SetText(timeRemainingText, std::move(text));
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
        SetText(timeRemainingText, text);
    }
}

void GameManager::ObjectiveOKButton() {
    engine::Time::setTimeScale(1);
    Show(objectivePanel, false);
    Spawntruck();
    StartCoroutine(Objective());
}

void GameManager::Spawntruck() {
    if (currenttruckNo < 0 || currenttruckNo >= static_cast<int>(trucks.size())) return;
    if (auto* truck = trucks[currenttruckNo].get()) truck->SetActive(true);
    activetruck = trucks[currenttruckNo];
    if (const LevelsInfo* info = currentLevel()) PlaceAt(activetruck.get(), info->spawnPoint);
    if (auto* cam = truckCamera.get())
        if (auto* chase = cam->GetComponent<engine::ChaseCamera>())
            chase->SetTarget(activetruck ? activetruck->GetComponent<engine::TruckController>() : nullptr);
}

engine::Routine GameManager::Objective() {
    co_await engine::WaitForSeconds{kGetReadySeconds};
    isGameStarted = true;
    isTimerOn = true;
    Show(gamePlayPanel, true);
    if (auto* truck = currentTruckController()) truck->controlSwitch = isGameStarted;
}

void GameManager::StartGamePlay() {
    Show(truckCamera, true);
    isGameStarted = true;
    if (auto* truck = currentTruckController()) truck->controlSwitch = true;
    isTimerOn = true;
}

void GameManager::PauseButton() {
    if (isGamePaused || !isGameStarted || isLevelCompleted || isLevelFailed) return;
    PlayClick();
    isGamePaused = true;
    Show(pausePanel, true);
    engine::Time::setTimeScale(0);
    engine::AudioListener::setVolume(0);
}

void GameManager::ResumeButton() {
    Show(pausePanel, false);
    isGamePaused = false;
    engine::Time::setTimeScale(1);
    engine::AudioListener::setVolume(1);
    PlayClick();
}

// The outcomes are filled in with the result panels.
void GameManager::LevelCompleted() {}
void GameManager::LevelFailed() {}
void GameManager::GameFailed() {}
void GameManager::TimeOver() {}

// The cargo pieces and fuel stations join with the trigger zones.
void GameManager::CargoStep() {}

engine::Routine GameManager::WaitRestart() {
    engine::Time::setTimeScale(1);
    co_await LoadingRoutine(engine::SceneManager::GetActiveScene().buildIndex, loadingBar,
                            loadingPercentageText);
}

engine::Routine GameManager::WaitHome() {
    co_await LoadingRoutine("Main Menu", loadingBar, loadingPercentageText);
}

const engine::MethodTable& GameManager::methods() const {
    using G = GameManager;
    static const auto table =
        engine::MethodTable::Of<G>("GameManager", {
                                                      {"ObjectiveOKButton", &G::ObjectiveOKButton},
                                                      {"Spawntruck", &G::Spawntruck},
                                                      {"StartGamePlay", &G::StartGamePlay},
                                                      {"PauseButton", &G::PauseButton},
                                                      {"ResumeButton", &G::ResumeButton},
                                                      {"TimeCalculation", &G::TimeCalculation},
                                                      {"LevelCompleted", &G::LevelCompleted},
                                                      {"LevelFailed", &G::LevelFailed},
                                                      {"GameFailed", &G::GameFailed},
                                                      {"TimeOver", &G::TimeOver},
                                                  });
    return table;
}

}  // namespace game
