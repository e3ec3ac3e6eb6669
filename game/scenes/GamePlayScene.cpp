#include "game/scenes/GamePlayScene.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Material.h"
#include "engine/core/Physics.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RoadColliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/timeline/Timeline.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/vehicle/ChaseCamera.h"
#include "engine/vehicle/TruckController.h"
#include "game/level/AudioControlls.h"
#include "game/level/GameManager.h"
#include "game/level/GamePlayMusic.h"
#include "game/level/PlayerTrigger.h"
#include "game/level/Rotator.h"
#include "game/level/TimeLine.h"
#include "game/level/TypeWriterTextEffects.h"
#include "game/level/WaterMover.h"
#include "game/scenes/SceneKit.h"

namespace game {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;

GamePlayContent DefaultGamePlayContent() {
    GamePlayContent c;
    c.levels = {
        {.name = "Timber run",
         .levelTime = 150,
         .objective = "Haul the timber to the sawmill before the clock runs out.",
         .road = {{0, 0, 0}, {0, 0, 150}, {20, 0, 300}, {20, 0, 420}},
         .finish = {20, 0, 420},
         .fuelStations = {{0, 0, 150}},
         .windmill = true,
         .tollGates = {{{0, 0, 90}, 0}}},
        {.name = "Lake road",
         .levelTime = 180,
         .objective = "Deliver the barrels along the lake road. Mind your fuel!",
         .road = {{0, 0, 0}, {40, 0, 120}, {120, 0, 200}, {160, 0, 360}},
         .spawnYaw = 18,
         .finish = {160, 0, 360},
         .fuelStations = {{120, 0, 200}},
         .water = true,
         .tollGates = {{{20, 0, 60}, 18.43f}}},
        {.name = "Harbour hills",
         .levelTime = 210,
         .objective = "Take the crates over the hills and down to the harbour.",
         .road = {{0, 0, 0}, {-60, 8, 140}, {-60, 14, 300}, {30, 0, 460}},
         .spawnYaw = -23,
         .finish = {30, 0, 460},
         .fuelStations = {{-60, 14, 300}},
         .windmill = true,
         .tollGates = {},
         .cutSceneFinish = true},
    };
    c.trucks = {{"Hauler", {0.8f, 0.15f, 0.1f, 1}}, {"Ranger", {0.1f, 0.35f, 0.8f, 1}}};
    return c;
}

namespace {

constexpr int kCargoPieces = 10;  // children 3..12 of every truck

std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds) {
    return engine::AudioClip::Silent(name, seconds);
}

engine::AudioSource* Source(GameObject* on, const std::string& clip, float seconds, bool loop = false) {
    auto* s = on->AddComponent<engine::AudioSource>();
    s->clip = Clip(clip, seconds);
    s->loop = loop;
    return s;
}

// A trigger volume, switched on by whoever owns it.
GameObject* Zone(World& w, GameObject* parent, const std::string& name, const std::string& tag, Vec3 at,
                 Vec3 size, float yaw = 0) {
    GameObject* o = w.CreateObject(name, parent);
    o->tag = tag;
    o->transform().localPosition = at;
    o->transform().setLocalEulerAngles({0, yaw, 0});
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return o;
}

float YawDegrees(Vec3 from, Vec3 to) {
    return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

constexpr float kRoadWidth = 12;
const Vec3 kGateVolume{kRoadWidth + 2, 6, 24};  // deep enough to raise the barrier before the truck reaches it

// A barrier arm on a pivot at the road's left edge: "TollUp" swings it up, "TollDown" back down.
void BuildTollGate(World& w, GameObject* root, const TollGateContent& gate, int number) {
    GameObject* volume = Zone(w, root, "TollGate " + std::to_string(number), "Toll", gate.at + Vec3{0, 1, 0},
                              kGateVolume, gate.yaw);
    GameObject* pivot = w.CreateObject("Barrier", volume);
    pivot->transform().localPosition = {-kRoadWidth / 2, 1, 0};
    kit::Box(w, pivot, "Arm", {kRoadWidth / 2, 0, 0}, {kRoadWidth, 0.3f, 0.3f}, {0.9f, 0.1f, 0.1f, 1});
    kit::Box(w, volume, "Post", {-kRoadWidth / 2 - 0.5f, 0.5f, 0}, {0.5f, 3, 0.5f}, {0.8f, 0.8f, 0.8f, 1});
    for (const auto& [id, angle] : {std::pair{"TollUp", 80.0f}, std::pair{"TollDown", 0.0f}}) {
        auto* tween = pivot->AddComponent<engine::TweenAnimation>();
        tween->id = id;
        tween->animationType = engine::TweenType::LocalRotate;
        tween->endValue = {0, 0, angle};
        tween->duration = 1;
        tween->ease = engine::Ease::OutQuad;
    }
}

// The finish's cut-scene: its camera, the driver swapping for a cheering one, the finish closed
// at once (the truck is parked at its pose), then the view back to the chase camera and the end.
void BuildCutScene(World& w, GameObject* cutScene) {
    GameObject* driver = kit::Box(w, cutScene, "Driver", {4, 1, 0}, {0.6f, 1.8f, 0.6f}, {0.2f, 0.3f, 0.9f, 1});
    GameObject* cheering =
        kit::Box(w, cutScene, "DriverCheering", {4, 1.2f, 0}, {0.6f, 2.2f, 0.6f}, {0.2f, 0.8f, 0.3f, 1});
    cheering->SetActive(false);
    auto* receiver = cutScene->AddComponent<TimeLine>();
    receiver->chr1 = driver;
    receiver->chr2 = cheering;
    auto* timeline = cutScene->AddComponent<engine::Timeline>();
    timeline->AddSignal(0, receiver, "finishPointOff");
    timeline->AddSignal(1.5, receiver, "ChtrOff");
    timeline->AddSignal(3, receiver, "CameraOff");
    timeline->AddSignal(3.5, receiver, "finishCutSceneOff");
}

LevelsInfo BuildLevel(World& w, GameObject* levels, const LevelContent& c,
                      std::vector<Ref<GameObject>>& fuelPoints) {
    GameObject* root = w.CreateObject(c.name, levels);
    root->SetActive(false);

    GameObject* road = w.CreateObject("Road", root);
    auto* surface = road->AddComponent<engine::MeshRenderer>();
    surface->mesh.shape = engine::Mesh::Shape::Strip;
    surface->mesh.points = c.road;
    surface->mesh.width = kRoadWidth;
    surface->mesh.laneMarkings = true;
    surface->sharedMaterial->textures["_MainTex"] = {"asphalt"};
    engine::CreateRoadBoxes(w, w.CreateObject("RoadColliders", root), c.road, kRoadWidth);

    const Vec3 start = c.road.empty() ? Vec3{0, 0, 0} : c.road.front();
    GameObject* spawn = w.CreateObject("SpawnPoint", root);
    spawn->transform().localPosition = start + Vec3{0, 1, 0};
    spawn->transform().setLocalEulerAngles({0, c.spawnYaw, 0});

    const size_t n = c.road.size();
    const float finishYaw = n >= 2 ? YawDegrees(c.road[n - 2], c.road[n - 1]) : c.spawnYaw;
    GameObject* finish =
        Zone(w, root, "FinishPoint", "Finish", c.finish + Vec3{0, 1, 0}, {kRoadWidth + 2, 6, 6}, finishYaw);
    auto* finishBox = finish->GetComponent<engine::BoxCollider>();
    finishBox->setEnabled(false);  // the level controller opens it
    GameObject* cutScene = w.CreateObject("FinishCutScene", root);
    cutScene->transform().localPosition = c.finish;
    cutScene->SetActive(false);
    // a child of the cut-scene, so it is on exactly while the cut-scene shows
    GameObject* camera = w.CreateObject("CutSceneCamera", cutScene);
    camera->transform().localPosition = {-15, 8, -15};
    if (c.cutSceneFinish) {
        // the parked truck must not stand in the finish volume before the cut-scene closes it
        finishBox->center = {0, 0, 12};
        const Vec3 back = n >= 2 ? glm::normalize(c.road[n - 2] - c.road[n - 1]) : Vec3{0, 0, -1};
        Zone(w, root, "CutSceneFinish", "CRefule", c.finish + back * 25.0f + Vec3{0, 1, 0}, {kRoadWidth + 2, 6, 6},
             finishYaw);
        BuildCutScene(w, cutScene);
    }

    for (size_t i = 0; i < c.fuelStations.size(); ++i) {
        GameObject* station = Zone(w, root, "FuelStation " + std::to_string(i + 1), "Refuele",
                                   c.fuelStations[i] + Vec3{0, 1, 0}, {kRoadWidth + 2, 6, 8});
        kit::Box(w, station, "Pump", {8, 0.5f, 0}, {1.5f, 3, 1.5f}, {0.9f, 0.9f, 0.2f, 1});
        fuelPoints.emplace_back(station);
    }
    for (size_t i = 0; i < c.tollGates.size(); ++i) BuildTollGate(w, root, c.tollGates[i], static_cast<int>(i + 1));
    if (c.water) {
        GameObject* lake = w.CreateObject("Lake", root);
        lake->transform().localPosition = {80, -0.5f, 60};
        lake->transform().localScale = {80, 1, 80};
        auto* water = lake->AddComponent<engine::MeshRenderer>();
        water->mesh.shape = engine::Mesh::Shape::Plane;
        water->sharedMaterial->textures["_MainTex"] = {"water"};
        auto* mover = lake->AddComponent<WaterMover>();
        mover->speedX = 0.05f;
        mover->speedY = 0.02f;
        Zone(w, root, "LakeWater", "water", {80, 0, 60}, {76, 3, 76});
    }
    if (c.windmill) {
        GameObject* sign =
            kit::Box(w, root, "SpinningSign", start + Vec3{14, 4, 30}, {6, 2, 0.3f}, {1, 0.8f, 0, 1});
        auto* spin = sign->AddComponent<Rotator>();
        spin->curve = engine::AnimationCurve::EaseInOut(0, 0, 3, 1);
        spin->speed = 1.5f;
    }

    LevelsInfo info;
    info.levelName = c.name;
    info.level = root;
    info.spawnPoint = spawn;
    info.FinishPoint = finish;
    info.camera = camera;
    info.finishCutScene = cutScene;
    info.levelTime = c.levelTime;
    info.ObjectiveText = c.objective;
    return info;
}

GameObject* BuildTruck(World& w, GameObject* trucks, const TruckContent& c) {
    GameObject* truck = w.CreateObject(c.name, trucks);
    truck->SetActive(false);
    auto* body = truck->AddComponent<engine::Rigidbody>();
    body->mass = 6000;
    auto* chassis = truck->AddComponent<engine::BoxCollider>();
    // body and cabin, clear of the road by the wheels' reach below the centre of mass
    chassis->center = {0, 2, 0};
    chassis->size = {2.5f, 3, 8};
    truck->AddComponent<engine::TruckController>();
    truck->AddComponent<PlayerTrigger>();
    // the cargo steps address pieces by child index, so the first three children are fixed
    kit::Box(w, truck, "Body", {0, 1, 0}, {2.5f, 1, 8}, {0.2f, 0.2f, 0.2f, 1});
    kit::Box(w, truck, "Cabin", {0, 2.5f, 3}, {2.5f, 2, 2}, c.colour);
    kit::Box(w, truck, "Wheels", {0, 0.5f, 0}, {2.8f, 1, 6}, {0.05f, 0.05f, 0.05f, 1});
    for (int i = 0; i < kCargoPieces; ++i) {
        GameObject* piece = kit::Box(w, truck, "Cargo " + std::to_string(i + 1), {0, 2.2f, -1.5f},
                                     {2.2f, 1.4f, 4.5f}, {0.55f + 0.04f * i, 0.4f, 0.2f, 1});
        piece->SetActive(false);
    }
    return truck;
}

}  // namespace

void BuildGamePlay(World& w, const GamePlayContent& content) {
    // the controller first: it is the one every other piece is wired to
    GameObject* managerObject = w.CreateObject("GameManager");
    auto* gm = managerObject->AddComponent<GameManager>();
    gm->levelCompleteTime = content.levelCompleteTime;
    gm->levelFailedTime = content.levelFailedTime;
    gm->life = 0;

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

    GameObject* levels = w.CreateObject("Levels");
    for (const LevelContent& c : content.levels)
        gm->levels.push_back(BuildLevel(w, levels, c, gm->fulePoint));
    GameObject* trucks = w.CreateObject("Trucks");
    for (const TruckContent& c : content.trucks) gm->trucks.emplace_back(BuildTruck(w, trucks, c));

    GameObject* camera = w.CreateObject("TruckCamera");
    camera->AddComponent<engine::ChaseCamera>();
    camera->transform().localPosition = {0, 6, -14};
    gm->truckCamera = camera;

    GameObject* music = w.CreateObject("BackGroundMusic");
    auto* track = Source(music, "Highway", 5, true);
    track->playOnAwake = true;
    auto* chooser = music->AddComponent<GamePlayMusic>();
    chooser->BackGroundMusic = {track->clip};
    chooser->audiosource = track;
    gm->backGroundMusic = music;
    GameObject* radio = w.CreateObject("RadioMusic");
    Source(radio, "Radio music", 5, true);
    gm->radioMusic = radio;

    // ---- interface
    const Vec2 centre{0.5f, 0.5f}, top{0.5f, 0}, topLeft{0, 0}, topRight{1, 0}, bottomRight{1, 1};
    GameObject* canvas = kit::Canvas(w, "Canvas");

    GameObject* driving = w.CreateObject("GamePlayPanel", canvas);
    driving->AddComponent<engine::RectTransform>()->Stretch();
    gm->gamePlayPanel = driving;
    gm->timeRemainingText = kit::Label(w, driving, "TimerText", "", top, {0, 30}, {400, 90}, 64);
    kit::Label(w, driving, "FuelLabel", "FUEL", topLeft, {40, 30}, {160, 50}, 32);
    gm->fuelConsumption = kit::Slider(w, driving, "FuelGauge", 0, content.fuelTank, content.fuelTank, false,
                                      topLeft, {40, 85}, {420, 40});
    kit::Button(w, driving, "PauseButton", "Pause", topRight, {-40, 30}, {200, 100}, gm, "PauseButton");
    kit::Button(w, driving, "RadioButton", "Radio", bottomRight, {-40, -40}, {200, 100}, sounds,
                "radioSound");

    GameObject* lowFuel = w.CreateObject("FuelLow", canvas);
    lowFuel->AddComponent<engine::RectTransform>()->Place(top, {0, 140}, {600, 70});
    lowFuel->AddComponent<engine::Text>()->text = "LOW FUEL";
    lowFuel->GetComponent<engine::Text>()->color = {1, 0.2f, 0.1f, 1};
    lowFuel->SetActive(false);
    gm->fuellow = lowFuel;

    GameObject* objective = kit::Panel(w, canvas, "ObjectivePanel", {0, 0, 0, 0.75f}, false);
    kit::Label(w, objective, "ObjectiveTitle", "OBJECTIVE", {0.5f, 0.25f}, {0, 0}, {800, 90}, 64);
    gm->objectiveText = kit::Label(w, objective, "ObjectiveLabel", "", centre, {0, -40}, {1400, 260}, 44);
    gm->objectiveText->gameObject().AddComponent<TypeWriterTextEffects>()->haveSound = true;
    kit::Button(w, objective, "OKButton", "OK", {0.5f, 0.75f}, {0, 0}, {300, 120}, gm, "ObjectiveOKButton");
    gm->objectivePanel = objective;

    GameObject* pause = kit::Panel(w, canvas, "PausePanel", {0, 0, 0, 0.7f}, false);
    kit::Label(w, pause, "PauseTitle", "PAUSED", {0.5f, 0.3f}, {0, 0}, {800, 100}, 72);
    kit::Button(w, pause, "ResumeButton", "Resume", centre, {0, 60}, {360, 120}, gm, "ResumeButton");
    kit::Button(w, pause, "PauseRestartButton", "Restart", centre, {-400, 220}, {360, 120}, gm, "RestartButton");
    kit::Button(w, pause, "PauseHomeButton", "Home", centre, {400, 220}, {360, 120}, gm, "HomeButton");
    gm->pausePanel = pause;

    GameObject* completed = kit::Panel(w, canvas, "LevelCompletePanel", {0, 0.2f, 0, 0.8f}, false);
    kit::Label(w, completed, "CompleteTitle", "LEVEL COMPLETE", {0.5f, 0.3f}, {0, 0}, {1000, 100}, 72);
    gm->finalScoreText = kit::Label(w, completed, "FinalScoreText", "", centre, {0, 40}, {600, 90}, 60);
    kit::Button(w, completed, "CompleteRestartButton", "Restart", centre, {-450, 240}, {360, 120}, gm,
                "RestartButton");
    kit::Button(w, completed, "CompleteHomeButton", "Home", centre, {0, 240}, {360, 120}, gm, "HomeButton");
    kit::Button(w, completed, "NextButton", "Next", centre, {450, 240}, {360, 120}, gm, "NextButton");
    gm->levelCompletPanel = completed;

    GameObject* failed = kit::Panel(w, canvas, "LevelFailedPanel", {0.25f, 0, 0, 0.8f}, false);
    gm->levelFailedText =
        kit::Label(w, failed, "LevelFailedText", "TRY AGAIN! ", {0.5f, 0.3f}, {0, 0}, {1000, 100}, 72);
    gm->fuelEndText = kit::Label(w, failed, "FuelEndText", "", centre, {0, 40}, {800, 80}, 48);
    kit::Button(w, failed, "FailedRestartButton", "Restart", centre, {-250, 240}, {360, 120}, gm,
                "RestartButton");
    kit::Button(w, failed, "FailedHomeButton", "Home", centre, {250, 240}, {360, 120}, gm, "HomeButton");
    gm->levelFailedPanel = failed;

    GameObject* loading = kit::Panel(w, canvas, "LoadingPanel", {0.05f, 0.05f, 0.08f, 1}, false);
    kit::Label(w, loading, "LoadingTitle", "LOADING", centre, {0, -80}, {600, 90}, 56);
    gm->loadingBar = kit::Slider(w, loading, "LoadingBar", 0, 100, 0, true, centre, {0, 40}, {900, 40});
    gm->loadingPercentageText =
        kit::Label(w, loading, "LoadingPercentageText", " 0%", centre, {0, 110}, {300, 60});
    gm->loadingPanel = loading;
}

}  // namespace game
