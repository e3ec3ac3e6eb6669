/*
 * Takes one level from the objective panel through a get-ready wait and the drive to a paid finish
 * or a failure, then on to the next scene load. Start turns the saved level and the chosen truck
 * into indices and sets the scene up; ObjectiveOKButton puts the truck out and starts Objective,
 * whose flags let Update run the clock and the fuel. A finish goes through LevelCompleted, while
 * an empty tank, a spent clock and water meet in GameFailed; isLevelCompleted and isLevelFailed
 * keep one ending from following another. Later steps run as coroutines or as Invoke calls by
 * name, which need their entry in methods(). Progress passes between scenes through the saved
 * preferences, which Start reads again after a reload.
 */
#include "game/level/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/core/CharConv.h"
#include "engine/core/Debug.h"
#include "engine/core/Physics.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/locale/Locale.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/TextTween.h"
#include "engine/vehicle/ChaseCamera.h"
#include "game/ads/AdsOverlay.h"
#include "game/ads/AdsPluginScript.h"
#include "game/common/AudioControlls.h"
#include "game/common/LoadingRoutine.h"
#include "game/common/ScreenHelpers.h"
#include "game/level/TypeWriterTextEffects.h"
#include "game/menus/TrucksSelection.h"
#include "game/progress/Counters.h"
#include "game/progress/ProgressKeys.h"

namespace game {

using screen::PlaySound;
using screen::SetActive;
using screen::SetText;

// Set in Awake and read by code that holds no controller of its own, such as EngineSound and the
// static cargo routine; readers test it for null.
engine::Ref<GameManager> GameManager::instance;

namespace {

// Taken off the gauge's value once a frame: at 60 frames a second, 1.8 a second.
constexpr float kFuelPerFrame = 0.03f;
constexpr float kLowFuel = 20;
// Used both for the wait in Objective and for the count getReadyLeft reports, so the count reaches
// 0 as the drive starts.
constexpr double kGetReadySeconds = 6;
constexpr double kCargoDelay = 2;
constexpr float kKinematicDelay = 0.5f;
constexpr float kJingleDelay = 2;
constexpr float kScoreTweenSeconds = 2.5f;
// Counted from 1, as the saved level is. It also sizes the table in CargoChild.
constexpr int kLastLevel = 15;

void PlaceAt(engine::GameObject* obj, const engine::Ref<engine::GameObject>& pose) {
    if (!obj || !pose) return;
    obj->transform().setPosition(pose->transform().position());
    obj->transform().setRotation(pose->transform().rotation());
}

engine::TruckController* ControllerOn(const engine::Ref<engine::GameObject>& truck) {
    return truck ? truck->GetComponent<engine::TruckController>() : nullptr;
}

// EngineSound copies the truck's volume to its source each frame and restarts a source that has
// stopped, so the quiet has to come from the truck's own figures, not from stopping the source.
void SilenceEngine(engine::TruckController* truck) {
    if (!truck) return;
    truck->idleEngineSoundVolume = 0;
    truck->maxEngineSoundVolume = 0;
}

// The brakes are set before control is taken away, so the truck is left holding them. With
// controlSwitch off, PlayerCanDrive also turns false and the on-screen controls go.
void BrakeAndRelease(engine::TruckController* truck) {
    if (!truck) return;
    truck->controls.handbrake = 1;
    truck->controls.brake = 1;
    truck->controlSwitch = false;
}

void StopFollowing(const engine::Ref<engine::GameObject>& camera) {
    if (auto* cam = camera.get())
        if (auto* chase = cam->GetComponent<engine::ChaseCamera>()) chase->ClearTarget();
}

// A saved number the scene cannot play falls back to the nearest one it can, with one line
// in the log, rather than reading past the designers' arrays. `shownBase` is the number of index 0.
int NearestIndex(int number, size_t count, const std::string& what, int shownBase) {
    // With 15 levels and a shown base of 1, a saved 20 gives index 19, falls back to 14 and is
    // logged as playing level 15. With an empty list the index is returned unchanged, so callers
    // still check the range before using it.
    const int index = counters::Add(number, -shownBase);
    if (count == 0 || (index >= 0 && index < static_cast<int>(count))) return index;
    const int nearest = NearestPlayable(index, count);
    engine::Debug::Log(what + " " + std::to_string(number) + " is not in this scene: playing " + what + " " +
                       std::to_string(nearest + shownBase));
    return nearest;
}

}  // namespace

std::string MoneyText(int amount) {
    return engine::CurrentLocale().FormatInt(amount) + " $";
}

int NearestPlayable(int index, size_t count) {
    // std::clamp needs its upper bound not to be below the lower one, and an empty list would make
    // it -1.
    if (count == 0) return -1;
    return std::clamp(index, 0, static_cast<int>(count) - 1);
}

std::string FloatText(float value, std::string_view decimalSeparator) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "\u221E" : "-\u221E";
    // the shortest digits that read back as the same float; plain from 1E-04 up to 9 whole digits,
    // beyond that one digit before the separator and an exponent of at least two digits (1.5E+09)
    char buf[32];
    const auto result =
        engine::ToChars(buf, buf + sizeof buf, std::abs(value), std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<size_t>(result.ptr - buf));  // "9.05e+01"
    const size_t e = sci.find('e');
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits.push_back(c);

    // The sign was dropped by std::abs and comes back here. signbit also sees negative zero, which
    // prints as -0.
    std::string out = std::signbit(value) ? "-" : "";
    if (exponent >= -4 && exponent < 9) {
        if (exponent < 0) {
            out.append("0")
                .append(decimalSeparator)
                .append(static_cast<size_t>(-exponent - 1), '0')
                .append(digits);
        } else {
            const size_t whole = static_cast<size_t>(exponent) + 1;
            // Short digits are filled up to the whole part: 90 arrives as the single digit 9 with
            // exponent 1 and gets one zero.
            if (digits.size() < whole) digits.append(whole - digits.size(), '0');
            out.append(digits, 0, whole);
            if (digits.size() > whole) out.append(decimalSeparator).append(digits, whole);
        }
    } else {
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out.append(digits, 0, 1);
        if (digits.size() > 1) out.append(decimalSeparator).append(digits, 1);
        out.append(exp);
    }
    return out;
}

// Points into `levels`, so the result is good only until that vector is resized.
const LevelsInfo* GameManager::currentLevel() const {
    if (currentLevelNo < 0 || currentLevelNo >= static_cast<int>(levels.size())) return nullptr;
    return &levels[currentLevelNo];
}

engine::TruckController* GameManager::currentTruckController() const {
    if (currenttruckNo < 0 || currenttruckNo >= static_cast<int>(trucks.size())) return nullptr;
    return ControllerOn(trucks[currenttruckNo]);
}

// Published in Awake, ahead of this object's Start, so that others can find the controller early.
void GameManager::Awake() {
    instance = this;
}

void GameManager::Start() {
    SetActive(gamePlayPanel, false);
    // the radio takes over from the level's music
    if (AudioControlls* sounds = AudioControlls::instance.get())
        sounds->radioStarted.Add([gm = engine::Ref<GameManager>(this)] {
            // The radio can start long after this was registered, so the reference is tested at
            // that moment.
            if (gm) SetActive(gm->backGroundMusic, false);
        });

    // The saved level counts from 1 and currentLevelNo from 0, while vehicleIndex already counts
    // from 0; hence the different bases. The fallback changes the index alone, not the saved
    // number.
    const int saved = engine::Prefs().GetInt(keys::Level);
    currentLevelNo = NearestIndex(saved, levels.size(), "level", 1);
    currenttruckNo = NearestIndex(TrucksSelection::vehicleIndex, trucks.size(), "truck", 0);

    if (currenttruckNo >= 0 && currenttruckNo < static_cast<int>(trucks.size()))
        activetruck = trucks[currenttruckNo];
    SetActive(objectivePanel, true);

    if (auto* truck = currentTruckController()) truck->controlSwitch = isGameStarted;
    const LevelsInfo* info = currentLevel();
    if (!info) {
        engine::Debug::Log("the gameplay scene has no level to play");
        return;
    }
    // The builder fills the same element `info` points at, so the lines below see the new objects.
    // It must not resize `levels`, or `info` would dangle.
    if (!info->spawnPoint && levelBuilder) levelBuilder(currentLevelNo);
    // the panel goes up first: its typewriter's enable-time run shows the designers' text,
    // and the run begun at its first start types the objective
    if (auto* label = objectiveText.get())
        if (auto* typer = label->gameObject().GetComponent<TypeWriterTextEffects>())
            typer->fullText = info->ObjectiveText;
    // An early placing, before the truck is switched on; Spawntruck places it again at the
    // objective's OK.
    PlaceAt(activetruck.get(), info->spawnPoint);
    SetActive(info->level, true);
    levelTime = info->levelTime;
    SetText(timeRemainingText, FloatText(levelTime, engine::CurrentLocale().decimalSeparator()));
    if (auto* finish = info->FinishPoint.get())
        if (auto* collider = finish->GetComponent<engine::Collider>()) collider->setEnabled(true);
    for (const auto& label : levelNameTexts) SetText(label, info->levelName);
}

void GameManager::Update() {
    // The pause flag matters here even though the time scale is 0 while paused: the clock would
    // stand still by itself, but the fuel is taken per frame and would go on burning.
    if (isGameStarted && isTimerOn && !isGamePaused && !isLevelCompleted && !isLevelFailed && !isFuel) {
        TimeCalculation();
        // per frame, not per second: the designers tuned the tank to the target frame rate
        if (auto* fuel = fuelConsumption.get()) {
            fuel->setValue(fuel->value() - kFuelPerFrame);
            if (fuel->value() <= kLowFuel) SetActive(fuellow, true);
            // the gauge clamps at its minimum, so an empty tank reads exactly 0
            if (fuel->value() == 0) {
                // Done here because LevelFailed returns early when a spare life is left and would
                // not take control away. It still clears isTimerOn, so this block does not run
                // again next frame.
                if (auto* truck = currentTruckController()) truck->controlSwitch = false;
                SetText(fuelEndText, "FUEL END! ");
                LevelFailed();
            }
        }
    }
    // Outside the drive's conditions, so the cargo is dealt with before the start and during a
    // pause too.
    CargoStep();
    // Worked out after the clock and the fuel, so a level that ends in this frame hides the
    // controls in the same frame.
    const bool drive = PlayerCanDrive();
    for (const auto& control : drivingControls) SetActive(control, drive);
}

bool GameManager::PlayerCanDrive() const {
    if (!isActiveAndEnabled() || !isGameStarted || isGamePaused || isLevelCompleted || isLevelFailed ||
        isFuel)
        return false;
    // the refuel panel and the finish put the driving interface away for a while
    if (!gamePlayPanel || !gamePlayPanel->activeInHierarchy()) return false;
    if (ads::FullScreenAdUp(world())) return false;
    const engine::TruckController* truck = currentTruckController();
    return truck && truck->controlSwitch && truck->isActiveAndEnabled();
}

// For an OK pressed at game time 10 the drive is due at 16, so at 12 this gives 4 and at 17 it
// gives -1. The unset -1 in driveStartsAt_ cannot be mistaken for a real start, which is never
// below the six-second wait.
std::optional<double> GameManager::getReadyLeft() const {
    if (driveStartsAt_ < 0) return std::nullopt;
    return driveStartsAt_ - engine::Time::time();
}

void GameManager::TimeCalculation() {
    // 0 still counts as time left; the frame after the clock goes negative ends the level
    if (!(levelTime >= 0)) {
        TimeOver();
        return;
    }
    levelTime -= engine::Time::deltaTime();
    // Truncates toward zero, so 125.9 shows as 2:05, and a clock that has just slipped to -0.01
    // shows 0 rather than a negative second.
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

// The time scale is set to 1 first because the get-ready wait and its count both run in game time.
// The truck is out before Objective starts, so there is one to hand control to when the wait ends.
void GameManager::ObjectiveOKButton() {
    engine::Time::setTimeScale(1);
    SetActive(objectivePanel, false);
    driveStartsAt_ = engine::Time::time() + kGetReadySeconds;
    Spawntruck();
    if (auto* facade = ads::AdsPluginScript::Instance()) facade->ShowInterstitial();
    StartCoroutine(Objective());
}

// Switches on the truck in play, stands it at the level's spawn point and points the chase camera
// at it. The camera comes last so that it gets the controller of the truck just made active.
void GameManager::Spawntruck() {
    if (currenttruckNo < 0 || currenttruckNo >= static_cast<int>(trucks.size())) return;
    if (auto* truck = trucks[currenttruckNo].get()) truck->SetActive(true);
    activetruck = trucks[currenttruckNo];
    if (const LevelsInfo* info = currentLevel()) PlaceAt(activetruck.get(), info->spawnPoint);
    if (auto* cam = truckCamera.get())
        if (auto* chase = cam->GetComponent<engine::ChaseCamera>())
            chase->SetTarget(ControllerOn(activetruck));
}

// After the wait the flags open the clock and fuel part of Update, the panel comes up, and the
// truck gets control. PlayerCanDrive needs all of these together.
engine::Routine GameManager::Objective() {
    co_await engine::WaitForSeconds{kGetReadySeconds};
    isGameStarted = true;
    isTimerOn = true;
    SetActive(gamePlayPanel, true);
    if (auto* truck = currentTruckController()) truck->controlSwitch = isGameStarted;
}

// Starts the clock at once, without the get-ready wait. It does not show the driving panel, so
// PlayerCanDrive stays false until something else has put that up.
void GameManager::StartGamePlay() {
    SetActive(truckCamera, true);
    isGameStarted = true;
    if (auto* truck = currentTruckController()) truck->controlSwitch = true;
    isTimerOn = true;
}

void GameManager::PauseButton() {
    // A pause is taken only during a running drive: not in the get-ready wait, nor over an ending
    // whose panel is still to come.
    if (isGamePaused || !isGameStarted || isLevelCompleted || isLevelFailed) return;
    if (auto* facade = ads::AdsPluginScript::Instance()) facade->ShowInterstitial();
    PlaySound(&AudioControlls::PlayClickClipSound);
    isGamePaused = true;
    SetActive(pausePanel, true);
    engine::Time::setTimeScale(0);
    engine::AudioListener::setVolume(0);
}

void GameManager::ResumeButton() {
    SetActive(pausePanel, false);
    isGamePaused = false;
    engine::Time::setTimeScale(1);
    // The volume comes back before the click plays, as the pause had set it to 0.
    engine::AudioListener::setVolume(1);
    PlaySound(&AudioControlls::PlayClickClipSound);
}

// The guard and the flag set below it make the pay a one-time event, however often the finish is
// reported. A paused level does not finish either.
void GameManager::LevelCompleted() {
    if (isGamePaused || !isGameStarted || isLevelCompleted || isLevelFailed) return;
    SetActive(fuellow, false);
    engine::TruckController* truck = ControllerOn(activetruck);
    SilenceEngine(truck);
    isLevelCompleted = true;
    SetActive(gamePlayPanel, false);
    // Leaves the truck half a second of ordinary physics under the brakes set below, before its
    // body is made kinematic.
    Invoke("SettruckKinematic", kKinematicDelay);
    StopFollowing(truckCamera);
    BrakeAndRelease(truck);

    // Both sums are drawn at random; the time left plays no part in the pay and goes only into the
    // best time saved below.
    earning = engine::Random::Range(100, 500);
    bonus = engine::Random::Range(100, 400);
    finalScore = bonus + earning;
    // saved before any panel shows, so leaving the scene early keeps the pay and the unlock
    engine::PlayerPrefs& prefs = engine::Prefs();
    // The batch lasts until the method returns, so the best time is written within it too.
    const engine::PlayerPrefs::Batch together(prefs);  // the pay and the unlock survive a crash together
    // Cash holds the pay of the latest finish alone, while TotalCash accumulates: a pay of 550 on
    // a total of 1000 saves 550 and 1550.
    prefs.SetInt(keys::Cash, finalScore);
    TotalCash = counters::AddTo(prefs, keys::TotalCash, prefs.GetInt(keys::Cash));
    // replaying an older level unlocks nothing
    if (prefs.GetInt(keys::UnlockedMission) == prefs.GetInt(keys::Level))
        counters::AddTo(prefs, keys::UnlockedMission, 1);
    // the best is kept: a slower finish never lowers it
    const std::string best = keys::BestTimeLeftKey(currentLevelNo + 1);
    // Whole seconds, so 42.9 counts as 42. The cap at a million keeps the cast within int, and a
    // clock below 0 counts as 0. The first finish is saved even at 0, because the key does not
    // exist yet.
    const int left = levelTime > 0 ? static_cast<int>(std::min(levelTime, 1e6f)) : 0;
    if (!prefs.HasKey(best) || left > prefs.GetInt(best)) prefs.SetInt(best, left);
    // First of two waits: the jingle plays after these 2 s, then ShowCompletion waits
    // levelCompleteTime more. With that at 3, the panel shows 5 s after the finish.
    Invoke("LevelCompleteAnimation", kJingleDelay);
}

void GameManager::SettruckKinematic() {
    if (auto* truck = activetruck.get())
        if (auto* body = truck->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
}

void GameManager::LevelCompleteAnimation() {
    SetActive(backGroundMusic, false);
    SetActive(radioMusic, false);
    if (auto* sounds = AudioControlls::instance.get()) sounds->PlayLevelCompleteSound();
    StartCoroutine(ShowCompletion());
}

engine::Routine GameManager::ShowCompletion() {
    co_await engine::WaitForSeconds{levelCompleteTime};
    SetActive(levelCompletPanel, true);
    SetText(deliveryText, "Delivery " + MoneyText(earning));
    SetText(timeBonusText, "Time bonus " + MoneyText(bonus));
    SetText(totalText, "Total " + MoneyText(finalScore));
    if (auto* facade = ads::AdsPluginScript::Instance()) facade->ShowInterstitial();
    if (auto* label = finalScoreText.get()) {
        std::string score(1, ' ');
        score.append(std::to_string(finalScore));
        engine::TweenText(*label, std::move(score), kScoreTweenSeconds, true, engine::ScrambleMode::Numerals,
                          "00");
    }
}

// Reached when the tank runs dry. It leaves isLevelFailed for GameFailed to set: setting it here
// would make GameFailed return at its own guard and show nothing.
void GameManager::LevelFailed() {
    if (isLevelFailed || isLevelCompleted) return;
    isTimerOn = false;
    // a spare life only stops the clock and the gauge; nothing in the game spends one
    if (life > 0) return;
    SetText(levelFailedText, "TRY AGAIN! ");
    GameFailed();
}

// Goes straight to GameFailed, so a spare life does not hold the failure off as it does in
// LevelFailed.
void GameManager::InTheWater() {
    // water after the finish leaves the ended level's panels as they are
    if (!isLevelCompleted && !isLevelFailed) SetText(fuelEndText, "IN THE WATER!");
    GameFailed();
}

void GameManager::TimeOver() {
    SetText(levelFailedText, "Time's UP ! ");
    GameFailed();
}

// The common end of the three failures; each caller sets its own message first. The truck is
// silenced, braked and dropped by the camera at once, while the panel waits for levelFailedTime in
// ShowFailure.
void GameManager::GameFailed() {
    // an ended level stays as it ended: water after the finish must not fail a paid level
    if (isLevelCompleted || isLevelFailed) return;
    engine::TruckController* truck = ControllerOn(activetruck);
    SilenceEngine(truck);
    StartCoroutine(ShowFailure());
    isLevelFailed = true;
    StopFollowing(truckCamera);
    BrakeAndRelease(truck);
    SetActive(gamePlayPanel, false);
    SetActive(backGroundMusic, false);
    SetActive(radioMusic, false);
    if (auto* sounds = AudioControlls::instance.get()) sounds->PlayLevelFailedSound();
}

engine::Routine GameManager::ShowFailure() {
    co_await engine::WaitForSeconds{levelFailedTime};
    SetActive(levelFailedPanel, true);
    if (auto* facade = ads::AdsPluginScript::Instance()) facade->ShowInterstitial();
}

// Time scale and listener volume belong to the engine, not to this object, so leaving from the
// pause panel has to put both back to 1.
void GameManager::RestartButton() {
    engine::Time::setTimeScale(1);
    isGamePaused = false;
    SetActive(loadingPanel, true);
    engine::AudioListener::setVolume(1);
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(pausePanel, false);
    StartCoroutine(WaitRestart());
}

void GameManager::HomeButton() {
    SetActive(loadingPanel, true);
    isGamePaused = false;
    engine::Time::setTimeScale(1);
    engine::AudioListener::setVolume(1);
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(pausePanel, false);
    StartCoroutine(WaitHome());
}

void GameManager::NextButton() {
    SetActive(loadingPanel, true);
    engine::Time::setTimeScale(1);
    engine::AudioListener::setVolume(1);
    PlaySound(&AudioControlls::PlayClickClipSound);
    engine::PlayerPrefs& prefs = engine::Prefs();
    // The level is a saved number counted from 1. At 15 there is no next one and the main menu
    // loads; at 14 it becomes 15, and the reloaded scene's Start reads that as index 14.
    if (prefs.GetInt(keys::Level) > kLastLevel - 1) {
        StartCoroutine(WaitHome());
        return;
    }
    counters::AddTo(prefs, keys::Level, 1);
    StartCoroutine(WaitRestart());
}

int CargoChild(int levelNo) {
    // One entry per level, each a child index on the truck, with -1 at indices 3 and 7. If
    // kLastLevel grows, add entries here too: missing ones are filled with 0, which CargoStep
    // would take for a real child.
    static constexpr int kCargo[kLastLevel] = {3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 3, 9, 7, 11, 12};
    return levelNo >= 0 && levelNo < kLastLevel ? kCargo[levelNo] : -1;
}

// Indices 3 and 7, the fourth and eighth levels, are the same two that carry no cargo in
// CargoChild.
bool FuelStationsOff(int levelNo) {
    return levelNo == 3 || levelNo == 7;
}

// Queues a step that switches the level's cargo on, due 2 s later, frame after frame while game
// time moves. The step acts on whichever truck is active when it fires, so a truck put out later
// gets its cargo too.
void GameManager::CargoStep() {
    if (const int child = CargoChild(currentLevelNo); child >= 0) {
        const double due = engine::Time::time() + kCargoDelay;
        const CargoRun& last = lastCargoOn_;
        // Exact equality is meant: frozen game time gives the same value each frame. Paused at 40,
        // the first frame queues a step due at 42 and the following ones join it. A changed count
        // means another cargo switch was queued in between, and joining would then lose the order
        // between the two; an expired token means the step is no longer waiting.
        const bool joinsLast = last.due == due && last.child == child && last.scheduled == cargoScheduled_ &&
                               !last.pending.expired();
        if (!joinsLast) {
            // Only the token's lifetime counts, not its value. The routine holds the owning
            // pointer and lastCargoOn_ a weak one, so it expires when the routine ends or is
            // destroyed.
            auto pending = std::make_shared<const int>(0);
            StartCoroutine(SwitchCargoAfter(child, true, pending));
            // Recorded after the start because the routine raises cargoScheduled_ itself before
            // its wait. A count taken earlier would differ on the next paused frame and prevent
            // the join.
            lastCargoOn_ = {due, child, cargoScheduled_, pending};
        }
    }
    if (FuelStationsOff(currentLevelNo))
        for (const auto& station : fulePoint) SetActive(station, false);
}

void GameManager::BoxOn(int child) {
    StartCoroutine(SwitchCargo(child, true));
}
void GameManager::BoxOff(int child) {
    StartCoroutine(SwitchCargo(child, false));
}

// Passes no token, since CargoStep never joins these switches. They still raise the count, which
// is how CargoStep learns that one came in between.
engine::Routine GameManager::SwitchCargo(int child, bool on) {
    return SwitchCargoAfter(child, on, nullptr);
}

engine::Routine GameManager::SwitchCargoAfter(int child, bool on, std::shared_ptr<const int> pending) {
    if (GameManager* gm = instance.get()) ++gm->cargoScheduled_;
    co_await engine::WaitForSeconds{kCargoDelay};
    // The controller is looked up again after the wait, as the one from before it may be gone by
    // then.
    GameManager* gm = instance.get();
    engine::GameObject* truck = gm ? gm->activetruck.get() : nullptr;
    // A negative child has to stop here: the cast to size_t below would turn -1 into a huge index.
    if (!truck || child < 0) co_return;
    if (engine::GameObject* piece = truck->GetChild(static_cast<size_t>(child))) piece->SetActive(on);
    (void)pending;  // kept alive until the step has run: the per-frame schedule reads that
}

// Loads the active scene again by its build index, so both a restart and the next level run
// through Start, which picks the level from the saved number.
engine::Routine GameManager::WaitRestart() {
    engine::Time::setTimeScale(1);
    co_await LoadingRoutine(engine::SceneManager::GetActiveScene().buildIndex, loadingBar,
                            loadingPercentageText);
}

engine::Routine GameManager::WaitHome() {
    co_await LoadingRoutine(scenes::kMainMenu, loadingBar, loadingPercentageText);
}

const engine::MethodTable& GameManager::methods() const {
    using G = GameManager;
    // Built on the first call and shared by all controllers. LevelCompleted passes
    // "SettruckKinematic" and "LevelCompleteAnimation" to Invoke as strings, so a renamed method
    // needs its entry and its string changed together. Entries for virtual methods still reach an
    // override, as calls through member pointers dispatch virtually.
    static const auto table = engine::MethodTable::Of<G>({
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
        {"InTheWater", &G::InTheWater},
        {"SettruckKinematic", &G::SettruckKinematic},
        {"LevelCompleteAnimation", &G::LevelCompleteAnimation},
        {"RestartButton", &G::RestartButton},
        {"HomeButton", &G::HomeButton},
        {"NextButton", &G::NextButton},
        {"BoxOn", &G::BoxOn},
        {"BoxOff", &G::BoxOff},
    });
    return table;
}

}  // namespace game
