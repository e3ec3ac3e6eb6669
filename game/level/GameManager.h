#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "engine/vehicle/TruckController.h"
#include "game/level/LevelsInfo.h"

namespace game {

// Runs one level of the gameplay scene: objective, spawn, countdown, fuel, pause.
class GameManager : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(GameManager);
    std::vector<LevelsInfo> levels;
    std::vector<engine::Ref<engine::GameObject>> trucks;
    bool isGamePaused = false;
    bool isGameStarted = false;
    bool isLevelCompleted = false;
    bool isLevelFailed = false;
    bool isTimerOn = false;
    bool isFuel = false;
    engine::Ref<engine::GameObject> objectivePanel;
    engine::Ref<engine::GameObject> gamePlayPanel;
    engine::Ref<engine::GameObject> levelCompletPanel;
    engine::Ref<engine::GameObject> levelFailedPanel;
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> fuellow;
    engine::Ref<engine::GameObject> truckCamera;
    engine::Ref<engine::GameObject> backGroundMusic;
    engine::Ref<engine::GameObject> radioMusic;
    int currenttruckNo = 0;
    int currentLevelNo = 0;
    int life = 0;
    engine::Ref<engine::Text> levelFailedText;
    engine::Ref<engine::Text> objectiveText;
    engine::Ref<engine::Text> timeRemainingText;
    engine::Ref<engine::Text> loadingPercentageText;
    engine::Ref<engine::Text> fuelEndText;
    engine::Ref<engine::Slider> loadingBar;
    engine::Ref<engine::Slider> fuelConsumption;
    float levelCompleteTime = 0;
    float levelFailedTime = 0;
    float levelTime = 0;
    int earning = 0;
    int bonus = 0;
    int finalScore = 0;
    int TotalCash = 0;
    engine::Ref<engine::Text> finalScoreText;
    // The completion panel's sums beside the score's count-up.
    engine::Ref<engine::Text> deliveryText;
    engine::Ref<engine::Text> timeBonusText;
    engine::Ref<engine::Text> totalText;
    // The level's name, where the objective and the completion panels show it.
    std::vector<engine::Ref<engine::Text>> levelNameTexts;
    // On-screen driving controls: up only while the player can drive (the pedals follow the same rule).
    std::vector<engine::Ref<engine::GameObject>> drivingControls;
    engine::Ref<engine::GameObject> activetruck;
    std::vector<engine::Ref<engine::GameObject>> fulePoint;
    // Fills in the objects of levels[levelNo] when the scene holds only its root: the scene builds
    // just the level the saved "Level" names when it opens, and this covers a "Level" changed
    // before the controller starts.
    std::function<void(int levelNo)> levelBuilder;

    static engine::Ref<GameManager> instance;

    void ObjectiveOKButton();
    void Spawntruck();
    void StartGamePlay();
    void PauseButton();
    void ResumeButton();
    void TimeCalculation();
    // The truck went into the water: the level fails, naming why.
    void InTheWater();

    // The player can drive the truck in play now: the drive is on, its interface up, and nothing
    // (pause, refuel, cut-scene, a full-screen ad, an outcome) stands in the way.
    bool PlayerCanDrive() const;
    // Game seconds until the drive starts after the objective: counts down from 6, below 0 once
    // it has started; none before the objective's OK.
    std::optional<double> getReadyLeft() const;

    // Virtual so a test can watch the per-frame step reach them.
    virtual void LevelCompleted();
    virtual void LevelFailed();
    virtual void GameFailed();
    virtual void TimeOver();
    void SettruckKinematic();
    void LevelCompleteAnimation();

    void RestartButton();
    void HomeButton();
    void NextButton();

    // Switch cargo child `child` of the active truck on or off 2 s of game time from now.
    void BoxOn(int child);
    void BoxOff(int child);
    // The delayed switch itself, for a behaviour that owns the wait (the truck's trigger). It
    // reads the controller and its active truck when it fires.
    static engine::Routine SwitchCargo(int child, bool on);

    engine::Routine Objective();
    engine::Routine WaitRestart();
    engine::Routine WaitHome();

    // The level and truck being played, or null when the scene has none.
    const LevelsInfo* currentLevel() const;
    engine::TruckController* currentTruckController() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    const engine::MethodTable& methods() const override;

private:
    void CargoStep();
    engine::Routine ShowCompletion();
    engine::Routine ShowFailure();
    static engine::Routine SwitchCargoAfter(int child, bool on, std::shared_ptr<const int> pending);

    // Steps scheduled in frames that stand still in game time fall due together; they are kept
    // as one so a long pause leaves one pending step, not one per paused frame.
    struct CargoRun {
        double due = -1;
        int child = -1;
        unsigned scheduled = 0;  // cargoScheduled_ when it was made
        std::weak_ptr<const int> pending;
    };
    CargoRun lastCargoOn_;
    unsigned cargoScheduled_ = 0;  // cargo switches scheduled so far, from anywhere
    double driveStartsAt_ = -1;    // game time; negative until the objective's OK
};

// The cargo child of the trucks that level `levelNo` (0-based) carries, or -1 for none.
int CargoChild(int levelNo);
// Levels whose fuel stations stay off throughout.
bool FuelStationsOff(int levelNo);
// What a saved index of `levels` or `trucks` plays: itself when the scene has it, else the
// nearest one it has (-1 when it has none).
int NearestPlayable(int index, size_t count);

// An amount of cash as the panels show it: "1,250 $" (grouped as the regional format groups).
std::string MoneyText(int amount);

// A float as the default text form prints it: shortest round trip, "90" and "90.5" ("90,5" with a
// comma culture's separator).
std::string FloatText(float value, std::string_view decimalSeparator = ".");

}  // namespace game
