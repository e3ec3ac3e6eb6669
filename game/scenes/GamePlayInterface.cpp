#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "game/common/AudioControlls.h"
#include "game/common/WidgetKit.h"
#include "game/level/GameManager.h"
#include "game/level/RefuelPanel.h"
#include "game/level/TypeWriterTextEffects.h"
#include "game/menus/OnEnableDisableEventHandler.h"
#include "game/scenes/GamePlayParts.h"

namespace game::gameplay {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::World;

namespace {

constexpr float kFuelTank = 200;

}  // namespace

AudioControlls* BuildSoundPlayer(World& w) {
    GameObject* soundPlayer = w.CreateObject("SoundPlayer");
    Source(soundPlayer, "Radio", 0.5f);  // first source: the radio and the horn share it
    auto* sounds = soundPlayer->AddComponent<AudioControlls>();
    sounds->levelCompleteClip = Source(soundPlayer, "Level complete", 1.5f);
    sounds->levelFailedClip = Source(soundPlayer, "Level failed", 1.5f);
    sounds->playClip = Source(soundPlayer, "Play", 0.2f);
    sounds->clickClip = Source(soundPlayer, "Click", 0.1f);
    sounds->settingsClickClip = Source(soundPlayer, "Settings click", 0.1f);
    sounds->starClip = Source(soundPlayer, "Star", 0.5f);
    sounds->truckselectbtn = Source(soundPlayer, "Truck select", 0.1f);
    sounds->HornClip = {Clip("Horn 1", 0.6f), Clip("Horn 2", 0.8f)};
    sounds->radioClips = {Clip("Radio 1", 2), Clip("Radio 2", 2), Clip("Radio 3", 2)};
    return sounds;
}

GameObject* BuildInterface(World& w, GameManager* gm, AudioControlls* sounds) {
    const Vec2 centre{0.5f, 0.5f}, top{0.5f, 0}, topLeft{0, 0}, topRight{1, 0}, bottomRight{1, 1};
    GameObject* canvas = kit::Canvas(w, "Canvas");

    GameObject* driving = w.CreateObject("GamePlayPanel", canvas);
    driving->AddComponent<engine::RectTransform>()->Stretch();
    gm->gamePlayPanel = driving;
    gm->timeRemainingText = kit::Label(w, driving, "TimerText", "", {top, {0, 30}, {400, 90}}, 64);
    kit::Label(w, driving, "FuelLabel", "FUEL", {topLeft, {40, 30}, {160, 50}}, 32);
    // short enough to stay beside a top-right banner on an upright screen, under its label
    gm->fuelConsumption = kit::Slider(w, driving, "FuelGauge", {0, kFuelTank, kFuelTank, false},
                                      {topLeft, {40, 85}, {360, 40}});
    kit::Button(w, driving,
                {.name = "PauseButton",
                 .label = "Pause",
                 .at = {topRight, {-40, 40}, {200, 100}},
                 .target = gm,
                 .method = "PauseButton"});
    kit::Button(w, driving,
                {.name = "RadioButton",
                 .label = "Radio",
                 .at = {bottomRight, {-40, -40}, {200, 100}},
                 .target = sounds,
                 .method = "radioSound"});

    GameObject* lowFuel = w.CreateObject("FuelLow", canvas);
    lowFuel->AddComponent<engine::RectTransform>()->Place(top, {0, 140}, {600, 70});
    lowFuel->AddComponent<engine::Text>()->text = "LOW FUEL";
    lowFuel->GetComponent<engine::Text>()->color = {1, 0.2f, 0.1f, 1};
    lowFuel->SetActive(false);
    gm->fuellow = lowFuel;

    GameObject* refuel = w.CreateObject("RefuelPanel", canvas);
    refuel->AddComponent<engine::RectTransform>()->Place(top, {0, 220}, {800, 160});
    kit::FitInCanvas(refuel);
    refuel->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
    kit::Label(w, refuel, "RefuelTitle", "TANK FULL", {top, {0, 10}, {760, 80}}, 56);
    kit::Label(w, refuel, "RefuelPrice", "-100", {top, {0, 90}, {760, 60}}, 40);
    refuel->AddComponent<RefuelPanel>();
    auto* back = refuel->AddComponent<OnEnableDisableScript>();
    back->onDisableEvent.Add([gm = Ref<GameManager>(gm), panel = Ref<GameObject>(driving)] {
        if (Driving(gm.get()) && panel) panel->SetActive(true);
    });
    refuel->SetActive(false);

    GameObject* objective =
        kit::FitInCanvas(kit::Panel(w, canvas, "ObjectivePanel", {0, 0, 0, 0.75f}, false));
    kit::Label(w, objective, "ObjectiveTitle", "OBJECTIVE", {{0.5f, 0.25f}, {0, 0}, {800, 90}}, 64);
    gm->objectiveText = kit::Label(w, objective, "ObjectiveLabel", "", {centre, {0, -40}, {1400, 260}}, 44);
    gm->objectiveText->gameObject().AddComponent<TypeWriterTextEffects>()->haveSound = true;
    kit::Button(w, objective,
                {.name = "OKButton",
                 .label = "OK",
                 .at = {{0.5f, 0.75f}, {0, 0}, {300, 120}},
                 .target = gm,
                 .method = "ObjectiveOKButton"});
    gm->objectivePanel = objective;

    GameObject* pause = kit::FitInCanvas(kit::Panel(w, canvas, "PausePanel", {0, 0, 0, 0.7f}, false));
    kit::Label(w, pause, "PauseTitle", "PAUSED", {{0.5f, 0.3f}, {0, 0}, {800, 100}}, 72);
    kit::Button(w, pause,
                {.name = "ResumeButton",
                 .label = "Resume",
                 .at = {centre, {0, 60}, {360, 120}},
                 .target = gm,
                 .method = "ResumeButton"});
    kit::Button(w, pause,
                {.name = "PauseRestartButton",
                 .label = "Restart",
                 .at = {centre, {-400, 220}, {360, 120}},
                 .target = gm,
                 .method = "RestartButton"});
    kit::Button(w, pause,
                {.name = "PauseHomeButton",
                 .label = "Home",
                 .at = {centre, {400, 220}, {360, 120}},
                 .target = gm,
                 .method = "HomeButton"});
    gm->pausePanel = pause;

    GameObject* completed =
        kit::FitInCanvas(kit::Panel(w, canvas, "LevelCompletePanel", {0, 0.2f, 0, 0.8f}, false));
    kit::Label(w, completed, "CompleteTitle", "LEVEL COMPLETE", {{0.5f, 0.3f}, {0, 0}, {1000, 100}}, 72);
    gm->finalScoreText = kit::Label(w, completed, "FinalScoreText", "", {centre, {0, 40}, {600, 90}}, 60);
    kit::Button(w, completed,
                {.name = "CompleteRestartButton",
                 .label = "Restart",
                 .at = {centre, {-450, 240}, {360, 120}},
                 .target = gm,
                 .method = "RestartButton"});
    kit::Button(w, completed,
                {.name = "CompleteHomeButton",
                 .label = "Home",
                 .at = {centre, {0, 240}, {360, 120}},
                 .target = gm,
                 .method = "HomeButton"});
    kit::Button(w, completed,
                {.name = "NextButton",
                 .label = "Next",
                 .at = {centre, {450, 240}, {360, 120}},
                 .target = gm,
                 .method = "NextButton"});
    gm->levelCompletPanel = completed;

    GameObject* failed =
        kit::FitInCanvas(kit::Panel(w, canvas, "LevelFailedPanel", {0.25f, 0, 0, 0.8f}, false));
    gm->levelFailedText =
        kit::Label(w, failed, "LevelFailedText", "TRY AGAIN! ", {{0.5f, 0.3f}, {0, 0}, {1000, 100}}, 72);
    gm->fuelEndText = kit::Label(w, failed, "FuelEndText", "", {centre, {0, 40}, {800, 80}}, 48);
    kit::Button(w, failed,
                {.name = "FailedRestartButton",
                 .label = "Restart",
                 .at = {centre, {-250, 240}, {360, 120}},
                 .target = gm,
                 .method = "RestartButton"});
    kit::Button(w, failed,
                {.name = "FailedHomeButton",
                 .label = "Home",
                 .at = {centre, {250, 240}, {360, 120}},
                 .target = gm,
                 .method = "HomeButton"});
    gm->levelFailedPanel = failed;

    GameObject* loading = kit::Panel(w, canvas, "LoadingPanel", {0.05f, 0.05f, 0.08f, 1}, false);
    kit::Label(w, loading, "LoadingTitle", "LOADING", {centre, {0, -80}, {600, 90}}, 56);
    gm->loadingBar = kit::Slider(w, loading, "LoadingBar", {0, 100, 0, true}, {centre, {0, 40}, {900, 40}});
    gm->loadingPercentageText =
        kit::Label(w, loading, "LoadingPercentageText", " 0%", {centre, {0, 110}, {300, 60}});
    gm->loadingPanel = loading;
    return refuel;
}

}  // namespace game::gameplay
