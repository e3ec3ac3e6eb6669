/*
 * Builds the sound sources and the whole canvas of the driving scene, from the read-outs to the
 * loading screen. The widgets are created here, but the pointers go into GameManager, DriveReadout
 * and LeaveQuestion, which work with them afterwards. Buttons carry a target component and the
 * name of its method. BuildSoundPlayer has to run before BuildInterface, which takes its result as
 * the radio button's target. Creation order on the canvas also matters, since later panels lie
 * over earlier ones.
 */
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "game/common/AudioControlls.h"
#include "game/common/WidgetKit.h"
#include "game/level/DriveReadout.h"
#include "game/level/GameManager.h"
#include "game/level/RefuelPanel.h"
#include "game/level/TruckRecovery.h"
#include "game/level/TypeWriterTextEffects.h"
#include "game/menus/LeaveQuestion.h"
#include "game/menus/MenuKeys.h"
#include "game/menus/OnEnableDisableEventHandler.h"
#include "game/menus/SettingsPanel.h"
#include "game/scenes/GamePlayParts.h"

namespace game::gameplay {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::World;

namespace {

// Serves as both the top of the fuel gauge's scale and its starting value, so the gauge reads full
// until something sets it.
constexpr float kFuelTank = 200;
const engine::Vec4 kReadoutBack{0, 0, 0, 0.45f};

}  // namespace

// Single sounds get a source each, kept in a field of AudioControlls. The horns and radios are
// lists of clips with no source of their own, so they depend on the first source made here.
AudioControlls* BuildSoundPlayer(World& w) {
    GameObject* soundPlayer = w.CreateObject("SoundPlayer");
    // The returned source is not stored in a field, so its place as the first one on the object is
    // what identifies it. Adding another source above this line would change that.
    Source(soundPlayer, "Radio", 0.5f);  // first source: the radio and the horn share it
    auto* sounds = soundPlayer->AddComponent<AudioControlls>();
    sounds->levelCompleteClip = Source(soundPlayer, "Level complete", 1.5f);
    sounds->levelFailedClip = Source(soundPlayer, "Level failed", 1.5f);
    sounds->playClip = Source(soundPlayer, "Play", 0.2f);
    sounds->clickClip = Source(soundPlayer, "Click", 0.1f);
    sounds->settingsClickClip = Source(soundPlayer, "Settings click", 0.1f);
    sounds->starClip = Source(soundPlayer, "Star", 0.5f);
    sounds->truckselectbtn = Source(soundPlayer, "Truck select", 0.1f);
    sounds->typeClip = Source(soundPlayer, "Type", 0.03f);
    sounds->HornClip = {Clip("Horn 1", 0.6f), Clip("Horn 2", 0.8f)};
    sounds->radioClips = {Clip("Radio 1", 2), Clip("Radio 2", 2), Clip("Radio 3", 2)};
    return sounds;
}

// Returns the refuel panel because BuildLevel needs it: each fuel station is wired to show it. The
// GameManager must already exist, and its object must already carry TruckRecovery, which is looked
// up below while the Recover button is made.
GameObject* BuildInterface(World& w, GameManager* gm, AudioControlls* sounds) {
    // Anchors are fractions of the parent, with y growing downwards. Offsets from a right or
    // bottom edge are therefore negative to point inwards: {-40, 40} at topRight lies 40 in from
    // the right and 40 down.
    const Vec2 centre{0.5f, 0.5f}, top{0.5f, 0}, topLeft{0, 0}, topRight{1, 0}, bottomRight{1, 1},
        bottom{0.5f, 1}, left{0, 0.5f}, right{1, 0.5f};
    GameObject* canvas = kit::Canvas(w, "Canvas");

    // Whatever is parented to this panel is hidden along with it. The low-fuel banner, the refuel
    // panel and the menus hang on the canvas instead, so they can show while it is off.
    GameObject* driving = w.CreateObject("GamePlayPanel", canvas);
    driving->AddComponent<engine::RectTransform>()->Stretch();
    gm->gamePlayPanel = driving;
    // dark backings keep the read-outs legible over a bright sky; the fuel and the road left share
    // one, so they move together when a banner pushes them down
    auto backing = [&](const std::string& name, kit::Spot spot) {
        GameObject* back = kit::Fill(w, driving, name, spot, kReadoutBack);
        // A backing is only decoration, so it must not catch touches meant for what lies beneath
        // it.
        back->GetComponent<engine::Image>()->raycastTarget = false;
        back->GetComponent<engine::Image>()->cornerRadius = 20;
        return back;
    };
    backing("TimerPanel", {top, {0, 25}, {240, 100}});
    // Children are placed from this panel's own top left corner, so the fuel label at {20, 10}
    // lands at {40, 30} on the screen. The lowest item, the road bar, ends at 199 of the 220
    // height.
    GameObject* readouts = backing("ReadoutPanel", {topLeft, {20, 20}, {420, 220}});
    // the keys work the level's panels; while driving they drive, and Escape pauses
    auto* keys = w.CreateObject("MenuKeys")->AddComponent<MenuKeys>();
    // This same MenuKeys goes on to the settings panel and the leave question further down, so it
    // has to be made before them.
    keys->skip.emplace_back(driving);
    keys->backKey = false;
    // The text is a sibling of TimerPanel and not its child, so moving one means moving the other.
    // It is made after the backing in order to lie on top of it.
    gm->timeRemainingText = kit::Label(w, driving, "TimerText", "", {top, {0, 30}, {240, 90}}, 64);
    kit::Label(w, readouts, "FuelLabel", "FUEL", {topLeft, {20, 10}, {160, 50}}, 32);
    // short enough to stay clear of the timer on an upright screen
    gm->fuelConsumption = kit::Slider(w, readouts, "FuelGauge", {0, kFuelTank, kFuelTank, false},
                                      {topLeft, {20, 65}, {280, 40}});
    // The method is given as a string, which the compiler does not check against GameManager.
    // Renaming a handler there means changing the text here as well.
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
    // the on-screen controls show only while the player can drive
    engine::Button* recover = kit::Button(w, driving,
                                          {.name = "RecoverButton",
                                           .label = "Recover",
                                           .at = {topRight, {-40, 160}, {200, 100}},
                                           .target = gm->gameObject().GetComponent<TruckRecovery>(),
                                           .method = "Recover"});
    // Pause and Radio are not added to this list, so they do not come and go with the driving
    // controls. Recover starts at 160, which leaves a gap of 20 under the Pause button, 100 high
    // from 40.
    gm->drivingControls.emplace_back(&recover->gameObject());

    // The component sits on the canvas and not on the driving panel, so hiding that panel does not
    // switch it off.
    auto* readout = canvas->AddComponent<DriveReadout>();
    // the road left, under the fuel: the distance, the share driven, and where the finish lies
    kit::Label(w, readouts, "FinishLabel", "FINISH", {topLeft, {20, 120}, {130, 50}}, 32);
    readout->finishDistance =
        kit::Label(w, readouts, "FinishDistance", "", {topLeft, {160, 120}, {140, 50}}, 36);
    readout->roadProgress =
        kit::Slider(w, readouts, "RoadProgress", {0, 1, 0, false}, {topLeft, {20, 175}, {280, 24}});
    // The slider only displays the share driven, from 0 to 1, so the player must not be able to
    // drag it.
    readout->roadProgress->interactable = false;
    readout->roadProgress->fillColor = {0.35f, 0.7f, 1, 1};
    readout->finishArrow = kit::Picture(w, readouts, "FinishArrow", "up", {topLeft, {320, 70}, {80, 80}});
    readout->finishArrow->color = {1, 0.85f, 0.2f, 1};
    readout->fuelMark = kit::Picture(w, readouts, "FuelLowMark", "fuel", {topLeft, {190, 10}, {50, 50}});
    readout->fuelMark->gameObject().SetActive(false);
    // the speed and the gear at the bottom, between the steering buttons and the pedals
    GameObject* dial = kit::Fill(w, driving, "SpeedPanel", {bottom, {0, -40}, {460, 130}}, kReadoutBack);
    dial->GetComponent<engine::Image>()->raycastTarget = false;
    // The dial is 460 wide. The speed takes 20 to 330 from the left, and the gear box, 100 wide
    // and 15 in from the right, takes 345 to 445, so the two do not meet.
    readout->speedometer = kit::Label(w, dial, "Speedometer", "0 km/h", {left, {20, 0}, {310, 110}}, 64);
    GameObject* gearBox = kit::Fill(w, dial, "GearBox", {right, {-15, 0}, {100, 100}}, kit::kButtonColour);
    gearBox->GetComponent<engine::Image>()->raycastTarget = false;
    readout->gear = kit::Label(w, gearBox, "Gear", "N", {centre, {0, 0}, {100, 100}}, 60);
    readout->gear->bold = true;

    // The top of the screen is stacked by hand: the timer backing ends at 125, this banner takes
    // 140 to 210 and the refuel panel starts at 220. Changing one height means checking the
    // others.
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
    // When the refuel panel goes away the driving panel comes back, but only if the level is still
    // being driven, so that it does not appear under a pause or an end screen. The handler holds
    // Ref handles instead of raw pointers and tests the panel before using it, since the event may
    // fire after the panel is gone.
    back->onDisableEvent.Add([gm = Ref<GameManager>(gm), panel = Ref<GameObject>(driving)] {
        if (Driving(gm.get()) && panel) panel->SetActive(true);
    });
    refuel->SetActive(false);

    // the count into the drive, below the panels that may cover it
    GameObject* getReady = kit::Fill(w, canvas, "GetReady", {centre, {0, -180}, {380, 220}}, kReadoutBack);
    getReady->GetComponent<engine::Image>()->raycastTarget = false;
    getReady->GetComponent<engine::Image>()->cornerRadius = 40;
    // The text is on the same object as its backing, so switching that one object off hides both.
    readout->getReady = getReady->AddComponent<engine::Text>();
    readout->getReady->fontSize = 120;
    readout->getReady->bold = true;
    readout->getReady->color = {1, 0.85f, 0.2f, 1};
    getReady->SetActive(false);

    GameObject* objective =
        kit::FitInCanvas(kit::Panel(w, canvas, "ObjectivePanel", {0, 0, 0, 0.75f}, false));
    kit::Label(w, objective, "ObjectiveTitle", "OBJECTIVE", {{0.5f, 0.25f}, {0, 0}, {800, 90}}, 64);
    // Two labels join this list, here and on the completion panel, so both can be given the same
    // level name.
    gm->levelNameTexts.emplace_back(
        kit::Label(w, objective, "ObjectiveLevelName", "", {{0.5f, 0.25f}, {0, 75}, {1000, 60}}, 44));
    gm->objectiveText = kit::Label(w, objective, "ObjectiveLabel", "", {centre, {0, -40}, {1400, 260}}, 44);
    // The effect has to be on the label's own object, the one whose text is typed out.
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
    // Resume stands alone above a row of three buttons. The row is spaced 400 apart with buttons
    // 360 wide, which leaves gaps of 40.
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
    // Made after the pause panel so that it opens over it, and before the Settings button, which
    // needs the pointer as its target.
    SettingsPanel* settings = BuildSettingsPanel(w, canvas, keys);
    kit::Button(w, pause,
                {.name = "PauseSettingsButton",
                 .label = "Settings",
                 .at = {centre, {0, 220}, {360, 120}},
                 .target = settings,
                 .method = "Open"});

    GameObject* completed =
        kit::FitInCanvas(kit::Panel(w, canvas, "LevelCompletePanel", {0, 0.2f, 0, 0.8f}, false));
    kit::Label(w, completed, "CompleteTitle", "LEVEL COMPLETE", {{0.5f, 0.3f}, {0, 0}, {1000, 100}}, 72);
    gm->levelNameTexts.emplace_back(
        kit::Label(w, completed, "CompleteLevelName", "", {{0.5f, 0.3f}, {0, 80}, {1000, 60}}, 44));
    // what the level paid, beside the score's count-up
    gm->deliveryText = kit::Label(w, completed, "DeliveryText", "", {centre, {-420, -60}, {420, 60}}, 40);
    gm->timeBonusText = kit::Label(w, completed, "TimeBonusText", "", {centre, {0, -60}, {420, 60}}, 40);
    gm->totalText = kit::Label(w, completed, "TotalText", "", {centre, {420, -60}, {420, 60}}, 40);
    gm->totalText->bold = true;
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
    // There is no Next button on this panel: a failed level offers only a restart or the way home.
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

    // closing the window asks first, over whatever is up, the level paused meanwhile
    GameObject* leave = kit::FitInCanvas(kit::Panel(w, canvas, "LeaveDialogue", {0, 0, 0, 0.75f}, false));
    GameObject* leaveBox =
        kit::Fill(w, leave, "LeaveDialogue Box", {centre, {0, 0}, {900, 480}}, {0.15f, 0.17f, 0.22f, 1});
    kit::Label(w, leaveBox, "LeaveDialogue Message",
               "Leave the level? Your progress up to the last finish is saved.", {top, {0, 50}, {840, 200}},
               48);
    // The component is on the canvas and not on the dialogue, so hiding the dialogue does not
    // switch off the code that has to show it again.
    auto* question = canvas->AddComponent<LeaveQuestion>();
    question->dialogue = leave;
    question->keys = keys;
    // Asking uses the same GameManager method as the Pause button, so the level is paused in one
    // way only.
    question->askTarget = gm;
    question->askMethod = "PauseButton";
    kit::Button(w, leaveBox,
                {.name = "LeaveYesButton",
                 .label = "Yes",
                 .at = {bottom, {-180, -60}, {280, 110}},
                 .target = question,
                 .method = "YesButton"});
    kit::Button(w, leaveBox,
                {.name = "LeaveNoButton",
                 .label = "No",
                 .at = {bottom, {180, -60}, {280, 110}},
                 .target = question,
                 .method = "NoButton"});

    // Fully opaque and made last, so it hides everything built above while a level loads.
    GameObject* loading = kit::Panel(w, canvas, "LoadingPanel", {0.05f, 0.05f, 0.08f, 1}, false);
    kit::Label(w, loading, "LoadingTitle", "LOADING", {centre, {0, -80}, {600, 90}}, 56);
    // The bar runs from 0 to 100, the same scale as the percentage text below it.
    gm->loadingBar = kit::Slider(w, loading, "LoadingBar", {0, 100, 0, true}, {centre, {0, 40}, {900, 40}});
    gm->loadingPercentageText =
        kit::Label(w, loading, "LoadingPercentageText", " 0%", {centre, {0, 110}, {300, 60}});
    gm->loadingPanel = loading;
    return refuel;
}

}  // namespace game::gameplay
