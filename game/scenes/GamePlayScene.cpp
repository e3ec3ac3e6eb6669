#include "game/scenes/GamePlayScene.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Camera.h"
#include "engine/core/Material.h"
#include "engine/core/Physics.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RoadColliders.h"
#include "engine/timeline/Timeline.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/vehicle/Autopilot.h"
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
#include "game/menus/OnEnableDisableEventHandler.h"
#include "game/scenes/SceneKit.h"

namespace game {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;

namespace {

constexpr float kFuelTank = 200;
constexpr float kLevelCompleteTime = 3;
constexpr float kLevelFailedTime = 2;
constexpr float kRefuelPanelSeconds = 2;
constexpr float kVerge = 15;           // grass each side of the road, metres
constexpr float kVergeDrop = 0.3f;     // below the road's top
constexpr float kGroundDrop = 3;       // the level's ground below its lowest road
constexpr float kZoneHeight = 6;       // trigger volumes stand this tall on the road
constexpr float kPathPastFinish = 15;  // the autopilot drives on through the finish

const Vec4 kGrey{0.2f, 0.2f, 0.22f, 1}, kBlack{0.05f, 0.05f, 0.05f, 1}, kWhite{0.95f, 0.95f, 0.95f, 1},
    kRed{0.9f, 0.1f, 0.1f, 1}, kYellow{0.95f, 0.8f, 0.1f, 1}, kGrass{0.25f, 0.5f, 0.2f, 1},
    kWater{0.15f, 0.35f, 0.7f, 0.85f};

using kit::LayAlong;
using kit::Shape;

bool Driving(const GameManager* gm) {
    // the controller is the scene's first object, so while a scene is torn down it is gone first
    return gm && gm->isActiveAndEnabled() && gm->isGameStarted && !gm->isLevelCompleted &&
           !gm->isLevelFailed && !gm->isFuel;
}

engine::Quat LookRotation(const Vec3& dir) {
    return glm::quatLookAtLH(glm::normalize(dir), engine::kUp);
}

// A trigger volume standing on the road: `centre` is the box's middle in the zone's own space.
GameObject* Zone(World& w, GameObject* parent, const std::string& name, const std::string& tag, Vec3 at,
                 float yaw, Vec3 size, Vec3 centre) {
    GameObject* o = w.CreateObject(name, parent);
    o->tag = tag;
    o->transform().localPosition = at;
    o->transform().setLocalEulerAngles({0, yaw, 0});
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    box->center = centre;
    return o;
}

engine::MeshRenderer* Strip(World& w, GameObject* parent, const std::string& name, std::vector<Vec3> points,
                            float width, const std::string& texture, Vec4 colour, bool markings) {
    GameObject* o = w.CreateObject(name, parent);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh.shape = engine::Mesh::Shape::Strip;
    r->mesh.points = std::move(points);
    r->mesh.width = width;
    r->mesh.laneMarkings = markings;
    r->sharedMaterial->color = colour;
    r->sharedMaterial->textures["_MainTex"] = {texture};
    return r;
}

std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds) {
    return engine::AudioClip::Silent(name, seconds);
}

engine::AudioSource* Source(GameObject* on, const std::string& clip, float seconds, bool loop = false) {
    auto* s = on->AddComponent<engine::AudioSource>();
    s->clip = Clip(clip, seconds);
    s->loop = loop;
    return s;
}

// Shows its object for a moment after a fuel stop; its relay brings the driving interface back.
class RefuelPanel : public engine::Behaviour {
public:
    float seconds = kRefuelPanelSeconds;
    void OnEnable() override { Invoke("Close", seconds); }
    void Close() { gameObject().SetActive(false); }
    const engine::MethodTable& methods() const override {
        static const auto table =
            engine::MethodTable::Of<RefuelPanel>("RefuelPanel", {{"Close", &RefuelPanel::Close}});
        return table;
    }
};

// ---------------------------------------------------------------- one level

struct LevelBuild {
    World& w;
    GameObject* root;
    const LevelSpec& spec;
    int number;
    GameManager* gm;
    GameObject* refuelPanel;
    float groundY = 0;  // top of the level's ground, set with the road

    std::string Named(const std::string& what, size_t k = 0) const {
        return what + " " + std::to_string(number) + (k ? "-" + std::to_string(k) : "");
    }
    Vec3 At(float s) const { return spec.road.PointAt(s); }
    float Yaw(float s) const { return spec.road.YawAt(s); }
    Vec3 Beside(float s, int side, float offset) const {
        return At(s) + RightOf(spec.road.DirectionAt(s)) * (float(side) * offset);
    }
    float Half() const { return spec.roadWidth / 2; }
    Vec3 AcrossRoad(float depth) const { return {spec.roadWidth + 4, kZoneHeight, depth}; }

    void Road() {
        const RoadLine& road = spec.road;
        Strip(w, root, Named("Road"), road.points(), spec.roadWidth, "asphalt", kGrey, true);
        engine::CreateRoadBoxes(w, w.CreateObject(Named("RoadColliders"), root), road.points(),
                                spec.roadWidth);

        // grass beside the road everywhere but on the bridges, a little below the asphalt
        GameObject* verge = w.CreateObject(Named("Verge"), root);
        float from = 0;
        auto stretch = [&](float a, float b) {
            if (b - a < 1) return;
            std::vector<Vec3> pts = road.Slice(a, b);
            for (Vec3& p : pts) p.y -= kVergeDrop;
            engine::CreateRoadBoxes(w, verge, pts, spec.roadWidth + 2 * kVerge);
            Strip(w, verge, Named("Grass") + " " + std::to_string(int(a)), pts, spec.roadWidth + 2 * kVerge,
                  "grass", kGrass, false);
        };
        for (const WaterSpan& span : spec.water) {
            stretch(from, span.from);
            from = span.to;
        }
        stretch(from, road.length());

        // whatever leaves the road lands on the level's ground
        Vec3 lo(1e9f), hi(-1e9f);
        for (const Vec3& p : road.points()) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        groundY = lo.y - kGroundDrop;
        GameObject* ground = w.CreateObject(Named("Ground"), root);
        ground->transform().localPosition = {(lo.x + hi.x) / 2, groundY - 0.5f, (lo.z + hi.z) / 2};
        ground->AddComponent<engine::BoxCollider>()->size = {hi.x - lo.x + 400, 1, hi.z - lo.z + 400};
        Shape(w, ground, Named("GroundSurface"), engine::Mesh::Shape::Plane, {0, 0.5f, 0},
              {hi.x - lo.x + 400, 1, hi.z - lo.z + 400}, {0.3f, 0.45f, 0.25f, 1});
    }

    LevelsInfo Finish() {
        LevelsInfo info;
        info.levelName = spec.name;
        info.level = root;
        info.levelTime = spec.levelTime;
        info.ObjectiveText = spec.objective;

        GameObject* spawn = w.CreateObject(Named("SpawnPoint"), root);
        spawn->transform().localPosition = At(spec.spawnAt) + Vec3{0, 0.3f, 0};
        spawn->transform().setLocalEulerAngles({0, Yaw(spec.spawnAt), 0});
        info.spawnPoint = spawn;

        // a parked truck must not stand in the finish volume before the cut-scene closes it
        const float ahead = spec.cutSceneFinish ? 14 : 0;
        GameObject* finish = Zone(w, root, Named("FinishPoint"), "Finish", At(spec.finishAt),
                                  Yaw(spec.finishAt), AcrossRoad(6), {0, kZoneHeight / 2, ahead});
        finish->GetComponent<engine::BoxCollider>()->setEnabled(false);  // the level controller opens it
        for (int side : {-1, 1})
            kit::Box(w, finish, Named(side < 0 ? "FinishPostLeft" : "FinishPostRight"),
                     {side * (Half() + 1.5f), 3, 0}, {0.6f, 6, 0.6f}, kWhite);
        kit::Box(w, finish, Named("FinishBanner"), {0, 6.5f, 0}, {spec.roadWidth + 3.6f, 1.2f, 0.3f}, kRed);
        info.FinishPoint = finish;

        GameObject* cutScene = w.CreateObject(Named("FinishCutScene"), root);
        cutScene->transform().localPosition = At(spec.finishAt);
        cutScene->transform().setLocalEulerAngles({0, Yaw(spec.finishAt), 0});
        cutScene->SetActive(false);
        // a child of the cut-scene, so it is on exactly while the cut-scene shows
        GameObject* camera = w.CreateObject(Named("CutSceneCamera"), cutScene);
        const Vec3 eye{Half() + 6, 5, 14};
        camera->transform().localPosition = eye;
        camera->transform().localRotation = LookRotation(Vec3{0, 1.5f, 0} - eye);
        camera->AddComponent<engine::Camera>()->depth = 10;  // over the chase camera while it shows
        info.camera = camera;
        info.finishCutScene = cutScene;
        if (spec.cutSceneFinish) {
            const float zone = spec.finishAt - layout::kCutSceneZoneBeforeFinish;
            Zone(w, root, Named("CutSceneFinish"), "CRefule", At(zone), Yaw(zone), AcrossRoad(6),
                 {0, kZoneHeight / 2, 0});
            CutScene(cutScene);
        }
        return info;
    }

    // The truck parked at the finish is filled up by the attendant, who then waves it off; the
    // view goes back to the chase camera and the level completes.
    void CutScene(GameObject* cutScene) {
        const float x = Half() + 2.5f;
        kit::Box(w, cutScene, Named("CutScenePump"), {x + 1.5f, 1, 0}, {1.2f, 2, 1}, kYellow);
        GameObject* attendant = w.CreateObject(Named("Attendant"), cutScene);
        attendant->transform().localPosition = {x, 0, 1.5f};
        Shape(w, attendant, Named("AttendantBody"), engine::Mesh::Shape::Cylinder, {0, 0.9f, 0},
              {0.6f, 1.8f, 0.6f}, {0.1f, 0.3f, 0.8f, 1});
        Shape(w, attendant, Named("AttendantHose"), engine::Mesh::Shape::Cylinder, {-1, 1.2f, 0},
              {0.15f, 2, 0.15f}, kBlack)
            ->transform()
            .setLocalEulerAngles({0, 0, 90});
        GameObject* waving = w.CreateObject(Named("AttendantWaving"), cutScene);
        waving->transform().localPosition = {x, 0, 1.5f};
        Shape(w, waving, Named("WavingBody"), engine::Mesh::Shape::Cylinder, {0, 0.9f, 0}, {0.6f, 1.8f, 0.6f},
              {0.1f, 0.3f, 0.8f, 1});
        kit::Box(w, waving, Named("WavingArm"), {0.2f, 2.1f, 0}, {0.15f, 0.9f, 0.15f}, {0.1f, 0.3f, 0.8f, 1});
        waving->SetActive(false);

        auto* receiver = cutScene->AddComponent<TimeLine>();
        receiver->chr1 = attendant;
        receiver->chr2 = waving;
        auto* timeline = cutScene->AddComponent<engine::Timeline>();
        timeline->AddSignal(0, receiver, "finishPointOff");
        timeline->AddSignal(1.5, receiver, "ChtrOff");
        timeline->AddSignal(3, receiver, "CameraOff");
        timeline->AddSignal(3.5, receiver, "finishCutSceneOff");
    }

    void FuelStations() {
        for (size_t k = 0; k < spec.fuelStations.size(); ++k) {
            const float s = spec.fuelStations[k];
            GameObject* station = Zone(w, root, Named("FuelStation", k + 1), "Refuele", At(s), Yaw(s),
                                       AcrossRoad(8), {0, kZoneHeight / 2, 0});
            kit::Box(w, station, Named("Pump", k + 1), {Half() + 3, 1, 0}, {1.2f, 2, 1}, kYellow);
            kit::Box(w, station, Named("Canopy", k + 1), {Half() + 3, 5, 0}, {6, 0.4f, 10}, kWhite);
            kit::Box(w, station, Named("CanopyPost", k + 1), {Half() + 5.5f, 2.5f, 0}, {0.4f, 5, 0.4f},
                     kWhite);
            // a used station is switched off with all the others: the panel tells the driver
            auto* relay = station->AddComponent<OnEnableDisableScript>();
            relay->onDisableEvent.Add([gm = Ref<GameManager>(gm), panel = Ref<GameObject>(refuelPanel)] {
                if (Driving(gm.get()) && panel) panel->SetActive(true);
            });
            gm->fulePoint.emplace_back(station);
        }
    }

    // The volume reaches far enough up the road that the barrier, one second to rise, is up
    // before a truck at full speed gets to it.
    void TollGates() {
        for (size_t k = 0; k < spec.tollGates.size(); ++k) {
            const float s = spec.tollGates[k];
            const float depth = layout::kTollVolumeBefore + layout::kTollVolumeAfter;
            GameObject* gate =
                Zone(w, root, Named("TollGate", k + 1), "Toll", At(s), Yaw(s), AcrossRoad(depth),
                     {0, kZoneHeight / 2, (layout::kTollVolumeAfter - layout::kTollVolumeBefore) / 2});
            GameObject* pivot = w.CreateObject(Named("Barrier", k + 1), gate);
            pivot->transform().localPosition = {-Half(), 1.2f, 0};
            kit::Box(w, pivot, Named("BarrierArm", k + 1), {Half(), 0, 0}, {spec.roadWidth, 0.3f, 0.3f},
                     kRed);
            for (const auto& [id, angle] : {std::pair{"TollUp", 80.0f}, std::pair{"TollDown", 0.0f}}) {
                auto* tween = pivot->AddComponent<engine::TweenAnimation>();
                tween->id = id;
                tween->animationType = engine::TweenType::LocalRotate;
                tween->endValue = {0, 0, angle};
                tween->duration = 1;
                tween->ease = engine::Ease::OutQuad;
            }
            kit::Box(w, gate, Named("TollPost", k + 1), {-Half() - 0.5f, 0.8f, 0}, {0.6f, 1.6f, 0.6f},
                     kWhite);
            kit::Box(w, gate, Named("TollBooth", k + 1), {-Half() - 3, 1.5f, 3}, {3, 3, 4},
                     {0.8f, 0.8f, 0.7f, 1});
        }
    }

    // A bridge: rails and piers above a river that fails the level for whoever falls in.
    void Bridges() {
        float lowest = 1e9f;
        for (const Vec3& p : spec.road.points()) lowest = std::min(lowest, p.y);
        for (size_t k = 0; k < spec.water.size(); ++k) {
            const WaterSpan& span = spec.water[k];
            const float mid = (span.from + span.to) / 2, length = span.to - span.from;
            float deck = 1e9f;
            for (float s = span.from; s <= span.to; s += 5) deck = std::min(deck, At(s).y);
            const float surface = deck - 1.5f;
            const float bottom = lowest - kGroundDrop - 1;
            const float across = spec.roadWidth + 2 * kVerge + 120;
            Vec3 centre = At(mid);
            centre.y = (surface + bottom) / 2;
            GameObject* water = Zone(w, root, Named("Water", k + 1), "water", centre, Yaw(mid),
                                     {across, surface - bottom, length}, {0, 0, 0});
            GameObject* river = Shape(w, water, Named("River", k + 1), engine::Mesh::Shape::Plane,
                                      {0, (surface - bottom) / 2, 0}, {across, 1, length + 40}, kWater);
            river->GetComponent<engine::MeshRenderer>()->sharedMaterial->textures["_MainTex"] = {"water"};
            auto* mover = river->AddComponent<WaterMover>();
            mover->speedX = 0.02f;
            mover->speedY = 0.06f;

            for (int side : {-1, 1}) {
                std::vector<Vec3> rail = spec.road.Slice(span.from, span.to);
                for (size_t i = 0; i + 1 < rail.size(); ++i) {
                    const Vec3 a = rail[i], b = rail[i + 1];
                    const Vec3 dir = glm::normalize(Vec3(b.x - a.x, 0, b.z - a.z));
                    GameObject* piece =
                        kit::Box(w, root, Named("Rail", k + 1) + " " + std::to_string(i),
                                 (a + b) * 0.5f + RightOf(dir) * (side * (Half() + 0.2f)) + Vec3{0, 0.6f, 0},
                                 {0.3f, 1.2f, glm::length(b - a)}, kWhite);
                    piece->transform().localRotation = LookRotation(b - a);
                }
            }
            for (float s = span.from + 10; s < span.to - 5; s += 25) {
                const Vec3 top = At(s);
                kit::Box(w, root, Named("Pier", k + 1) + " " + std::to_string(int(s)),
                         {top.x, (top.y - 0.5f + bottom) / 2, top.z}, {3, top.y - 0.5f - bottom, 3},
                         {0.6f, 0.6f, 0.6f, 1})
                    ->transform()
                    .setLocalEulerAngles({0, Yaw(s), 0});
            }
        }
    }

    void Props() {
        for (size_t k = 0; k < spec.props.size(); ++k) {
            const PropSpec& p = spec.props[k];
            switch (p.kind) {
                case PropSpec::Kind::Sign: {
                    GameObject* post =
                        kit::Box(w, root, Named("SignPost", k + 1),
                                 Beside(p.at, p.side, Half() + 8) + Vec3{0, 2, 0}, {0.4f, 4, 0.4f}, kWhite);
                    GameObject* board = kit::Box(w, post, Named("SpinningSign", k + 1), {0, 0.7f, 0},
                                                 {15, 0.5f, 0.75f}, kYellow);
                    auto* spin = board->AddComponent<Rotator>();
                    spin->curve = engine::AnimationCurve::EaseInOut(0, 0, 3, 1);
                    spin->speed = 1.5f;
                    break;
                }
                case PropSpec::Kind::Lake: {
                    Vec3 at = Beside(p.at, p.side, Half() + kVerge + 5 + p.size / 2);
                    at.y = groundY + 0.5f;
                    GameObject* lake = Zone(w, root, Named("Lake", k + 1), "water", at, Yaw(p.at),
                                            {p.size, 2, p.size}, {0, 0, 0});
                    GameObject* surface =
                        Shape(w, lake, Named("LakeSurface", k + 1), engine::Mesh::Shape::Plane, {0, 0.5f, 0},
                              {p.size, 1, p.size}, kWater);
                    surface->GetComponent<engine::MeshRenderer>()->sharedMaterial->textures["_MainTex"] = {
                        "water"};
                    auto* mover = surface->AddComponent<WaterMover>();
                    mover->speedX = 0.05f;
                    mover->speedY = 0.02f;
                    break;
                }
                case PropSpec::Kind::Town:
                case PropSpec::Kind::Trees: {
                    const bool town = p.kind == PropSpec::Kind::Town;
                    const float step = town ? 22 : 14;
                    int i = 0;
                    for (float s = p.from; s <= p.to; s += step, ++i) {
                        for (int side : {-1, 1}) {
                            if (!p.bothSides && side != p.side) continue;
                            if (town)
                                House(k, i, side, s);
                            else
                                Tree(k, i, side, s);
                        }
                    }
                    break;
                }
            }
        }
    }

    void House(size_t k, int i, int side, float s) {
        const float height = 4 + float((i * 7 + side + 3) % 5) * 2.5f;
        const Vec4 walls[] = {{0.85f, 0.75f, 0.6f, 1}, {0.7f, 0.7f, 0.75f, 1}, {0.8f, 0.55f, 0.45f, 1}};
        Vec3 at = Beside(s, side, Half() + 14);
        GameObject* house =
            kit::Box(w, root, Named("House", k + 1) + " " + std::to_string(i) + (side < 0 ? "L" : "R"),
                     at + Vec3{0, height / 2 - kVergeDrop, 0}, {10, height, 12}, walls[(i + side + 3) % 3]);
        house->transform().setLocalEulerAngles({0, Yaw(s), 0});
        kit::Box(w, house, "Roof", {0, 0.5f + 0.6f / height, 0}, {1.1f, 1.2f / height, 1.1f},
                 {0.5f, 0.15f, 0.1f, 1});
    }

    void Tree(size_t k, int i, int side, float s) {
        const Vec3 at = Beside(s, side, Half() + 8 + float(i % 3) * 3) - Vec3{0, kVergeDrop, 0};
        GameObject* tree =
            w.CreateObject(Named("Tree", k + 1) + " " + std::to_string(i) + (side < 0 ? "L" : "R"), root);
        tree->transform().localPosition = at;
        Shape(w, tree, "Trunk", engine::Mesh::Shape::Cylinder, {0, 1.5f, 0}, {0.5f, 3, 0.5f},
              {0.4f, 0.25f, 0.1f, 1});
        Shape(w, tree, "Crown", engine::Mesh::Shape::Sphere, {0, 4.2f, 0}, {3.2f, 3.6f, 3.2f},
              {0.15f, 0.45f, 0.15f, 1});
    }
};

LevelsInfo BuildLevel(World& w, GameObject* levels, const LevelSpec& spec, int number, GameManager* gm,
                      GameObject* refuelPanel) {
    GameObject* root = w.CreateObject(spec.name, levels);
    root->SetActive(false);
    LevelBuild b{w, root, spec, number, gm, refuelPanel};
    b.Road();
    LevelsInfo info = b.Finish();
    b.FuelStations();
    b.TollGates();
    b.Bridges();
    b.Props();
    auto* road = root->AddComponent<LevelRoad>();
    road->road = spec.road;
    road->spawnAt = spec.spawnAt;
    road->finishAt = spec.finishAt;
    return info;
}

// ---------------------------------------------------------------- trucks

constexpr float kFrameHeight = kit::kTruckFrameHeight;
constexpr float kCabinHeight = kit::kTruckCabinHeight;
constexpr float kCabinLength = kit::kTruckCabinLength;
constexpr Vec3 kReferenceBed{2.5f, 0, 5.4f};

GameObject* BuildCargo(World& w, GameObject* truck, const CargoPiece& piece, int index,
                       const TruckSpec& spec) {
    const Vec3 body = spec.bodySize;
    const float bedLength = body.z - kCabinLength - 0.3f;
    GameObject* o = w.CreateObject("Cargo " + std::to_string(index + 1) + " " + piece.name, truck);
    o->transform().localPosition = {0, kFrameHeight + body.y, -body.z / 2 + bedLength / 2};
    o->transform().localScale = {body.x / kReferenceBed.x, 1, bedLength / kReferenceBed.z};
    int k = 0;
    for (const CargoPart& part : piece.parts) {
        const auto shape = part.shape == CargoPart::Shape::Box        ? engine::Mesh::Shape::Box
                           : part.shape == CargoPart::Shape::Cylinder ? engine::Mesh::Shape::Cylinder
                                                                      : engine::Mesh::Shape::Sphere;
        GameObject* p =
            Shape(w, o, piece.name + " " + std::to_string(++k), shape, part.at, part.size, part.colour);
        if (part.shape == CargoPart::Shape::Cylinder) LayAlong(p, part.axis);
    }
    o->SetActive(false);  // the level's piece is put on by the level controller
    return o;
}

GameObject* BuildTruck(World& w, GameObject* trucks, const TruckSpec& spec,
                       const std::vector<CargoPiece>& cargo) {
    const Vec3 body = spec.bodySize;
    GameObject* truck = w.CreateObject(spec.name, trucks);
    truck->tag = "Player";
    truck->SetActive(false);
    truck->AddComponent<engine::Rigidbody>()->mass = spec.mass;
    auto* chassis = truck->AddComponent<engine::BoxCollider>();
    // body and cabin, clear of the road by the wheels' reach below the centre of mass
    chassis->center = {0, kFrameHeight + (body.y + kCabinHeight) / 2, 0};
    chassis->size = {body.x, body.y + kCabinHeight, body.z};
    auto* controller = truck->AddComponent<engine::TruckController>();
    controller->mass = spec.mass;
    controller->engineForce = spec.engineForce;
    const kit::TruckAxles axles = kit::AxlesFor(body);
    controller->trackWidth = axles.trackWidth;
    controller->frontAxleZ = axles.frontZ;
    controller->middleAxleZ = axles.middleZ;
    controller->rearAxleZ = axles.rearZ;
    controller->wheelRadius = axles.wheelRadius;
    truck->AddComponent<PlayerTrigger>();

    // the cargo steps address pieces by child index, so the first three children are fixed
    kit::BuildTruckLook(w, truck, body, spec.colour);
    for (int i = 0; i < kCargoPieces; ++i) BuildCargo(w, truck, cargo[size_t(i)], i, spec);
    return truck;
}

}  // namespace

// ---------------------------------------------------------------- the road for the autopilot

engine::Autopilot* LevelRoad::autopilot() const {
    GameManager* gm = GameManager::instance.get();
    GameObject* truck = gm ? gm->activetruck.get() : nullptr;
    return truck ? truck->GetComponent<engine::Autopilot>() : nullptr;
}

void LevelRoad::DriveToFinish() {
    GameManager* gm = GameManager::instance.get();
    GameObject* truck = gm ? gm->activetruck.get() : nullptr;
    if (!truck) return;
    auto* pilot = truck->GetComponent<engine::Autopilot>();
    if (!pilot) pilot = truck->AddComponent<engine::Autopilot>();
    pilot->cruiseSpeedKmh = cruiseSpeedKmh;
    // from where the truck stands, so a truck already under way is not sent back
    const float from = std::max(spawnAt, road.Project(truck->transform().position()));
    pilot->SetPath(road.Slice(from, std::min(finishAt + kPathPastFinish, road.length())));
    pilot->setEnabled(true);
}

void LevelRoad::FixedUpdate() {
    // an ended level takes the truck from the autopilot, which would release its brakes
    GameManager* gm = GameManager::instance.get();
    if (gm && (gm->isLevelCompleted || gm->isLevelFailed))
        if (engine::Autopilot* pilot = autopilot(); pilot && pilot->enabled()) pilot->setEnabled(false);
}

const engine::MethodTable& LevelRoad::methods() const {
    static const auto table =
        engine::MethodTable::Of<LevelRoad>("LevelRoad", {{"DriveToFinish", &LevelRoad::DriveToFinish}});
    return table;
}

engine::Status StartDriveToFinish(World&) {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->isActiveAndEnabled()) return engine::Error{"no gameplay scene"};
    if (gm->isLevelCompleted || gm->isLevelFailed) return engine::Error{"a level that has ended"};
    const LevelsInfo* level = gm->currentLevel();
    GameObject* root = level ? level->level.get() : nullptr;
    LevelRoad* road = root ? root->GetComponent<LevelRoad>() : nullptr;
    if (!road) return engine::Error{"no level with a road"};
    GameObject* truck = gm->activetruck.get();
    if (!truck || !truck->activeInHierarchy())
        return engine::Error{"no truck on the road (the objective's OK button spawns it)"};
    road->DriveToFinish();
    return engine::Ok();
}

bool DriveFinished(World&) {
    GameManager* gm = GameManager::instance.get();
    return !gm || !gm->isActiveAndEnabled() || gm->isLevelCompleted || gm->isLevelFailed;
}

// ---------------------------------------------------------------- the scene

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

    // ---- interface (before the levels: the fuel stations are wired to the refuel panel)
    const Vec2 centre{0.5f, 0.5f}, top{0.5f, 0}, topLeft{0, 0}, topRight{1, 0}, bottomRight{1, 1};
    GameObject* canvas = kit::Canvas(w, "Canvas");

    GameObject* driving = w.CreateObject("GamePlayPanel", canvas);
    driving->AddComponent<engine::RectTransform>()->Stretch();
    gm->gamePlayPanel = driving;
    gm->timeRemainingText = kit::Label(w, driving, "TimerText", "", top, {0, 30}, {400, 90}, 64);
    kit::Label(w, driving, "FuelLabel", "FUEL", topLeft, {40, 30}, {160, 50}, 32);
    gm->fuelConsumption =
        kit::Slider(w, driving, "FuelGauge", 0, kFuelTank, kFuelTank, false, topLeft, {40, 85}, {420, 40});
    // below the menu's top-right banner, which stays up while driving
    kit::Button(w, driving, "PauseButton", "Pause", topRight, {-40, 150}, {200, 100}, gm, "PauseButton");
    kit::Button(w, driving, "RadioButton", "Radio", bottomRight, {-40, -40}, {200, 100}, sounds,
                "radioSound");

    GameObject* lowFuel = w.CreateObject("FuelLow", canvas);
    lowFuel->AddComponent<engine::RectTransform>()->Place(top, {0, 140}, {600, 70});
    lowFuel->AddComponent<engine::Text>()->text = "LOW FUEL";
    lowFuel->GetComponent<engine::Text>()->color = {1, 0.2f, 0.1f, 1};
    lowFuel->SetActive(false);
    gm->fuellow = lowFuel;

    GameObject* refuel = w.CreateObject("RefuelPanel", canvas);
    refuel->AddComponent<engine::RectTransform>()->Place(top, {0, 220}, {800, 160});
    refuel->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
    kit::Label(w, refuel, "RefuelTitle", "TANK FULL", top, {0, 10}, {760, 80}, 56);
    kit::Label(w, refuel, "RefuelPrice", "-100", top, {0, 90}, {760, 60}, 40);
    refuel->AddComponent<RefuelPanel>();
    auto* back = refuel->AddComponent<OnEnableDisableScript>();
    back->onDisableEvent.Add([gm = Ref<GameManager>(gm), panel = Ref<GameObject>(driving)] {
        if (Driving(gm.get()) && panel) panel->SetActive(true);
    });
    refuel->SetActive(false);

    GameObject* objective = kit::Panel(w, canvas, "ObjectivePanel", {0, 0, 0, 0.75f}, false);
    kit::Label(w, objective, "ObjectiveTitle", "OBJECTIVE", {0.5f, 0.25f}, {0, 0}, {800, 90}, 64);
    gm->objectiveText = kit::Label(w, objective, "ObjectiveLabel", "", centre, {0, -40}, {1400, 260}, 44);
    gm->objectiveText->gameObject().AddComponent<TypeWriterTextEffects>()->haveSound = true;
    kit::Button(w, objective, "OKButton", "OK", {0.5f, 0.75f}, {0, 0}, {300, 120}, gm, "ObjectiveOKButton");
    gm->objectivePanel = objective;

    GameObject* pause = kit::Panel(w, canvas, "PausePanel", {0, 0, 0, 0.7f}, false);
    kit::Label(w, pause, "PauseTitle", "PAUSED", {0.5f, 0.3f}, {0, 0}, {800, 100}, 72);
    kit::Button(w, pause, "ResumeButton", "Resume", centre, {0, 60}, {360, 120}, gm, "ResumeButton");
    kit::Button(w, pause, "PauseRestartButton", "Restart", centre, {-400, 220}, {360, 120}, gm,
                "RestartButton");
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

    // ---- the world
    GameObject* levels = w.CreateObject("Levels");
    for (size_t i = 0; i < content.levels.size(); ++i)
        gm->levels.push_back(BuildLevel(w, levels, content.levels[i], int(i + 1), gm, refuel));
    GameObject* trucks = w.CreateObject("Trucks");
    for (const TruckSpec& spec : content.trucks)
        gm->trucks.emplace_back(BuildTruck(w, trucks, spec, content.cargo));

    GameObject* camera = w.CreateObject("TruckCamera");
    camera->AddComponent<engine::Camera>();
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
}

}  // namespace game
