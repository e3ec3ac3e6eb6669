#include "game/scenes/GamePlayScene.h"

#include "engine/audio/Audio.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Widgets.h"
#include "engine/vehicle/ChaseCamera.h"
#include "game/common/AudioControlls.h"
#include "game/content/ContentPath.h"
#include "game/level/EngineSound.h"
#include "game/level/GameManager.h"
#include "game/level/GamePlayMusic.h"
#include "game/level/LevelKeys.h"
#include "game/level/PlayerDriving.h"
#include "game/level/TruckRecovery.h"
#include "game/progress/Counters.h"
#include "game/progress/ProgressKeys.h"
#include "game/scenes/GamePlayParts.h"

namespace game {

using engine::GameObject;
using engine::World;
using namespace gameplay;

namespace {

constexpr float kLevelCompleteTime = 3;
constexpr float kLevelFailedTime = 2;

// The player's side of the level: the keys on the level controller, the wheel of every truck, and
// the engine's sound of the truck in play.
void AddPlayerControls(World& w, GameObject* levelController,
                       const std::vector<engine::Ref<GameObject>>& trucks) {
    levelController->AddComponent<LevelKeys>();
    for (const engine::Ref<GameObject>& truck : trucks)
        if (GameObject* t = truck.get()) t->AddComponent<PlayerDriving>();
    w.CreateObject("EngineSound")->AddComponent<EngineSound>();
}

// The dark layer the truck is put back on the road behind: over the driving panel's readouts,
// under the pause and outcome panels, and letting every touch through.
engine::Image* RecoveryFade(World& w, GameObject* drivingPanel) {
    GameObject* o = w.CreateObject("RecoveryFade", drivingPanel);
    o->AddComponent<engine::RectTransform>()->Stretch();
    auto* image = o->AddComponent<engine::Image>();
    image->color = {0, 0, 0, 0};
    image->raycastTarget = false;
    image->cornerRadius = 0;
    o->SetActive(false);
    return image;
}

}  // namespace

namespace gameplay {

bool Driving(const GameManager* gm) {
    // the controller is the scene's first object, so while a scene is torn down it is gone first
    return gm && gm->isActiveAndEnabled() && gm->isGameStarted && !gm->isLevelCompleted &&
           !gm->isLevelFailed && !gm->isFuel;
}

std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds) {
    return engine::AudioClip::Silent(name, seconds);
}

engine::AudioSource* Source(GameObject* on, const std::string& clip, float seconds, bool loop) {
    auto* s = on->AddComponent<engine::AudioSource>();
    s->clip = Clip(clip, seconds);
    s->loop = loop;
    return s;
}

}  // namespace gameplay

engine::Result<GamePlayContent> LoadGamePlayContent() {
    GamePlayContent c;
    ENGINE_ASSIGN_OR_RETURN(c.levels, LoadLevelCatalogue(ContentPath("levels.json")));
    ENGINE_ASSIGN_OR_RETURN(c.trucks, LoadTruckCatalogue(ContentPath("trucks.json")));
    ENGINE_ASSIGN_OR_RETURN(c.cargo, LoadCargo(ContentPath("trucks.json")));
    return c;
}

void BuildGamePlay(World& w) {
    const auto content = LoadGamePlayContent();
    if (!content) return w.SceneBuildFailed(content.error());
    BuildGamePlay(w, *content);
}

void BuildGamePlay(World& w, const GamePlayContent& content) {
    if (!w.GetSystem<engine::PhysicsSystem>()) w.AddSystem(std::make_unique<engine::PhysicsSystem>());

    // the controller first: it is the one every other piece is wired to
    GameObject* managerObject = w.CreateObject("GameManager");
    auto* gm = managerObject->AddComponent<GameManager>();
    gm->levelCompleteTime = kLevelCompleteTime;
    gm->levelFailedTime = kLevelFailedTime;
    gm->life = 0;
    // before the interface: the driving panel's button calls it
    auto* recovery = managerObject->AddComponent<TruckRecovery>();

    AudioControlls* sounds = BuildSoundPlayer(w);
    // before the levels: the fuel stations are wired to the refuel panel
    GameObject* refuelPanel = BuildInterface(w, gm, sounds);
    recovery->fade = RecoveryFade(w, gm->gamePlayPanel.get());

    // Every level keeps its root and what the controller reads of it, but only the one the saved
    // "Level" names is built: a scene of all fifteen would pay for them in every frame.
    GameObject* levels = w.CreateObject("Levels");
    const int played =
        NearestPlayable(counters::Add(engine::Prefs().GetInt(keys::Level), -1), content.levels.size());
    for (size_t i = 0; i < content.levels.size(); ++i) {
        gm->levels.push_back(LevelRoot(w, levels, content.levels[i]));
        if (int(i) == played)
            BuildLevel(w, gm->levels.back(), content.levels[i], played + 1, gm, refuelPanel);
    }
    gm->levelBuilder = [&w, gm = engine::Ref<GameManager>(gm), panel = engine::Ref<GameObject>(refuelPanel),
                        specs = std::make_shared<const std::vector<LevelSpec>>(content.levels)](int no) {
        if (!gm || no < 0 || no >= int(specs->size()) || no >= int(gm->levels.size())) return;
        const World::BuildScope build(w);
        BuildLevel(w, gm->levels[size_t(no)], (*specs)[size_t(no)], no + 1, gm.get(), panel.get());
    };
    GameObject* trucks = w.CreateObject("Trucks");
    for (const TruckSpec& spec : content.trucks)
        gm->trucks.emplace_back(BuildTruck(w, trucks, spec, content.cargo));
    AddPlayerControls(w, managerObject, gm->trucks);

    GameObject* camera = w.CreateObject("TruckCamera");
    camera->AddComponent<engine::Camera>()->groundPlain = false;  // each level lays its own ground
    camera->AddComponent<engine::ChaseCamera>()->view = SavedCameraView();
    camera->transform().localPosition = {0, 6, -14};
    gm->truckCamera = camera;

    GameObject* music = w.CreateObject("BackGroundMusic");
    auto* track = Source(music, "Highway", 5, true);
    track->bus = engine::AudioBus::Music;
    track->playOnAwake = true;
    auto* chooser = music->AddComponent<GamePlayMusic>();
    chooser->BackGroundMusic = {track->clip};
    chooser->audiosource = track;
    gm->backGroundMusic = music;
    GameObject* radio = w.CreateObject("RadioMusic");
    Source(radio, "Radio music", 5, true)->bus = engine::AudioBus::Music;
    gm->radioMusic = radio;
}

}  // namespace game
