// A whole headless playthrough: the autoplay bot from boot through the menus and all 15 levels,
// on fixed steps of 1/60 s of virtual time (as --fixed-dt runs). Reports the game time played and
// how many seconds of it pass per second of wall time. The same from the command line:
//   roadhaul --headless --autoplay --levels 1-15 --fixed-dt 0.0166667 --seed 1 --data-dir "$(mktemp -d)"
//
// Beside it, the floor under it: bare Bullet stepping, level by level, as many steps as the
// playthrough's physics took in that level, with the same truck on the same road.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "BareBullet.h"
#include "app/Autoplay.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "engine/vehicle/TruckController.h"
#include "game/level/GameManager.h"
#include "game/level/RoadLine.h"
#include "game/progress/ProgressKeys.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/Scenes.h"

namespace {

using engine::Quat;
using engine::Vec3;

// Physics steps taken while each level was played, from the last playthrough run.
std::array<int64_t, game::kLevelCount> levelSteps{};

// Splits the physics system's running step count by level: the growth since the previous call to
// After goes to the level that is current at the moment of the call.
struct StepCounter {
    uint64_t last = 0;
    std::array<int64_t, game::kLevelCount> steps{};

    // Has to run after each frame, since steps are credited to whatever level is current now. With
    // no physics system it leaves everything unchanged.
    void After(engine::World& w) {
        auto* physics = w.GetSystem<engine::PhysicsSystem>();
        if (!physics) return;
        const uint64_t now = physics->stepCount();
        const game::GameManager* gm = game::GameManager::instance.get();
        // currentLevelNo is used directly as the array index. Without a manager or with an index
        // outside the array, the steps are counted for no level.
        if (gm && gm->currentLevelNo >= 0 && gm->currentLevelNo < game::kLevelCount)
            steps[size_t(gm->currentLevelNo)] += int64_t(now - last);
        // Moves on even when no level was credited, otherwise steps taken outside a level would be
        // charged to the next one. With last at 100, a count of 103 during index 2 adds 3 to
        // steps[2].
        last = now;
    }
};

// One playthrough; false with the bot's words when it did not complete every level.
bool PlayThrough(double& gameSeconds, double& wallSeconds, int64_t& frames, std::string& why) {
    engine::testing::TestWorld t(1.0 / 60);
    game::SetUpWorld(t.world(), true);
    std::ostringstream out;
    app::Autoplay bot({1, 15}, out);
    StepCounter counter;
    t->LoadSceneNow(0);
    // The clock starts once the world is set up and the first scene is loaded, so wall time covers
    // the bot's steps, the frames and the counting.
    const auto start = std::chrono::steady_clock::now();
    while (bot.Step(t.world()) == app::Autoplay::Status::Running) {
        t.Frame();
        counter.After(t.world());
        ++frames;
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Times and frames are added to the caller's totals, so repeated runs sum up, while levelSteps
    // below is replaced by each run, even a failed one.
    gameSeconds += t->time().unscaledTime;
    levelSteps = counter.steps;
    why = out.str();
    return bot.exitCode() == 0;
}

void BM_PlaythroughOfFifteenLevels(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        std::string why;
        if (!PlayThrough(gameSeconds, wallSeconds, frames, why)) state.SkipWithError(why.c_str());
    }
    int64_t steps = 0;
    for (int64_t s : levelSteps) steps += s;
    // The totals cover all iterations, so kAvgIterations turns them into values per playthrough.
    // The ratio game_per_wall divides two totals and needs no averaging.
    state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["level_steps"] = double(steps);
    state.counters["game_per_wall"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_PlaythroughOfFifteenLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

// ------------------------------------------------------------------ bare Bullet

struct Box {
    Vec3 at;
    Quat rotation;
    // Full edge lengths; they are halved where the Bullet shapes are built.
    Vec3 size;
};

// The truck controller's settings the raycast vehicle is built and driven from.
struct TruckSettings {
    // The members are filled by position in ReadLevel, so their order matters. steerLimit is in
    // degrees, and axleZ runs front, middle, rear.
    float mass, engineForce, topSpeedKmh, steerLimit, trackWidth, axleZ[3], wheelRadius, mountHeight,
        restLength, travel, stiffness, damping, grip, roll, drag, angularDrag;
};

// What the level's scene simulates of the road and the truck, read from the scene itself.
struct LevelShapes {
    std::vector<Box> road;  // every solid static box of the level
    Vec3 spawn{0, 0, 0};
    Quat spawnRotation{1, 0, 0, 0};
    Box chassis;  // in the truck's space
    TruckSettings truck{};
    game::RoadLine line;
    // Measured along the line, in the same terms as the result of line.Project.
    float finishAt = 0;
};

// Multiplies the local scales from the object up to its root, component by component, ignoring
// rotations between them. A local {2, 1, 1} under a parent of {3, 1, 1} gives {6, 1, 1}.
Vec3 LossyScale(const engine::GameObject& o) {
    Vec3 s{1, 1, 1};
    for (const engine::GameObject* g = &o; g; g = g->parent()) s = s * g->transform().localScale;
    return s;
}

// Walks the tree depth first. Both early returns drop the whole branch: children of an inactive
// object are not visited, nor are those of an object with a Rigidbody, whose boxes are not static.
void CollectStatics(engine::GameObject& o, std::vector<Box>& out) {
    if (!o.activeSelf()) return;
    if (o.GetComponentInParent<engine::Rigidbody>()) return;
    for (auto* box : o.GetComponents<engine::BoxCollider>()) {
        if (!box->enabled() || box->isTrigger) continue;
        const engine::Transform& t = o.transform();
        // TransformPoint places the centre in the world, but the size must be scaled by hand. A
        // mirrored scale can leave it negative, which BareLevel undoes with glm::abs.
        out.push_back({t.TransformPoint(box->center), t.rotation(), box->size * LossyScale(o)});
    }
    for (auto& child : o.children()) CollectStatics(*child, out);
}

// Loads the level, numbered from 1, in a world of its own and copies out plain values. That world
// ends on return, so nothing in the result may point into it.
LevelShapes ReadLevel(int level) {
    LevelShapes s;
    engine::testing::TestWorld t;
    game::SetUpWorld(t.world(), true);
    // Saved before the scene loads, because this key selects the level that is read below.
    engine::Prefs().SetInt(game::keys::Level, level);
    t->LoadSceneNow(t->SceneIndex("Game Play"));
    t.Frame();
    game::GameManager* gm = game::GameManager::instance.get();
    for (engine::GameObject* root : t->Roots()) CollectStatics(*root, s.road);
    const game::LevelsInfo* info = gm->currentLevel();
    s.spawn = info->spawnPoint->transform().position();
    s.spawnRotation = info->spawnPoint->transform().rotation();
    engine::GameObject* truck = gm->trucks[0].get();
    const auto* box = truck->GetComponent<engine::BoxCollider>();
    s.chassis = {box->center, Quat(1, 0, 0, 0), box->size};
    const auto* c = truck->GetComponent<engine::TruckController>();
    const auto* rb = truck->GetComponent<engine::Rigidbody>();
    // Positional initialisation: the values must stay in the order TruckSettings declares them, or
    // floats would land in the wrong setting without an error.
    s.truck = {c->mass,
               c->engineForce,
               c->topSpeedKmh,
               c->highSpeedSteerAngle,
               c->trackWidth,
               {c->frontAxleZ, c->middleAxleZ, c->rearAxleZ},
               c->wheelRadius,
               c->wheelMountHeight,
               c->suspensionRestLength,
               c->suspensionTravel,
               c->suspensionStiffness,
               c->suspensionDamping,
               c->tyreGrip,
               c->rollInfluence,
               rb->drag,
               rb->angularDrag};
    const game::GamePlayContent content = game::LoadGamePlayContent().value();
    s.line = content.levels[size_t(level - 1)].road;
    s.finishAt = content.levels[size_t(level - 1)].finishAt;
    return s;
}

btTransform Pose(const Vec3& at, const Quat& q) {
    return btTransform(engine::ToBt(q), engine::ToBt(at));
}

// The level's road as static rigid bodies and the truck as a raycast vehicle on a compound
// chassis, tuned as the truck controller tunes it, driven at full throttle along the road with
// pure pursuit steering and put back at the spawn when it reaches the finish.
struct BareLevel : BareBulletWorld {
    // Only a reference, so the LevelShapes must outlive this object.
    const LevelShapes& s;
    // Bullet keeps raw pointers to shapes and bodies, so they are owned here. Shapes are declared
    // before the bodies that use them and are therefore destroyed after them.
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    btCompoundShape compound;
    std::unique_ptr<btRigidBody> chassis;
    btDefaultVehicleRaycaster raycaster{&world};
    std::unique_ptr<btRaycastVehicle> vehicle;

    explicit BareLevel(const LevelShapes& shapes_) : s(shapes_) {
        world.setGravity(btVector3(0, btScalar(-9.81), 0));
        world.setForceUpdateAllAabbs(false);  // as the engine sets its world: still bodies keep their bounds
        for (const Box& b : s.road) {
            shapes.push_back(std::make_unique<btBoxShape>(engine::ToBt(glm::abs(b.size) * 0.5f)));
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
            info.m_startWorldTransform = Pose(b.at, b.rotation);
            statics.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(statics.back().get());
        }
        const TruckSettings& k = s.truck;
        shapes.push_back(std::make_unique<btBoxShape>(engine::ToBt(s.chassis.size * 0.5f)));
        // The box is offset inside a compound so that the body's origin stays the truck's origin
        // and not the centre of its box.
        compound.addChildShape(Pose(s.chassis.at, s.chassis.rotation), shapes.back().get());
        btVector3 inertia;
        compound.calculateLocalInertia(k.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(k.mass, nullptr, &compound, inertia);
        info.m_startWorldTransform = Pose(s.spawn, s.spawnRotation);
        chassis = std::make_unique<btRigidBody>(info);
        // Bullet scales velocity by (1 - damping)^dt each step, so 1 - exp(-drag) yields a decay
        // of exp(-drag * dt). A drag of 0.1 becomes a damping of about 0.095 and keeps about 0.998
        // of the speed over 0.02 s.
        chassis->setDamping(1 - std::exp(-k.drag), 1 - std::exp(-k.angularDrag));
        world.addRigidBody(chassis.get());

        btRaycastVehicle::btVehicleTuning tuning;
        // Bullet multiplies suspension forces by the chassis mass, so this is critical damping per
        // unit of mass: six springs act together and each wheel takes a sixth. A stiffness of 24
        // gives 2 * sqrt(144) / 6 = 4.
        const float critical = 2 * std::sqrt(k.stiffness * 6) / 6;
        tuning.m_suspensionStiffness = k.stiffness;
        tuning.m_suspensionCompression = k.damping * critical;
        tuning.m_suspensionDamping = k.damping * critical * 1.5f;
        tuning.m_maxSuspensionTravelCm = k.travel * 100;
        tuning.m_frictionSlip = k.grip;
        tuning.m_maxSuspensionForce = k.mass * 9.81f * 4;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), &raycaster);
        // Right is x, up is y and forward is z, which is why Step reads the heading from basis
        // column 2.
        vehicle->setCoordinateSystem(0, 1, 2);
        // The order of adding fixes the wheel indices: 0 and 1 are the front pair, 2 to 5 the
        // middle and rear ones. Step steers and drives by these numbers.
        for (int axle = 0; axle < 3; ++axle)
            for (float side : {-1.0f, 1.0f}) {
                btWheelInfo& w = vehicle->addWheel(
                    btVector3(side * k.trackWidth * 0.5f, k.mountHeight, k.axleZ[axle]), btVector3(0, -1, 0),
                    btVector3(-1, 0, 0), k.restLength, k.wheelRadius, tuning, axle == 0);
                w.m_rollInfluence = k.roll;
            }
        vehicle->resetSuspension();
        chassis->setSleepingThresholds(0.3f, 0.3f);
        chassis->forceActivationState(DISABLE_DEACTIVATION);
        // As an action, the vehicle is updated from within stepSimulation, so Step makes no
        // separate call for it.
        world.addAction(vehicle.get());
    }
    // Members are destroyed before the base class that holds the world, so everything is taken out
    // of the world first.
    ~BareLevel() {
        world.removeAction(vehicle.get());
        world.removeRigidBody(chassis.get());
        for (auto& b : statics) world.removeRigidBody(b.get());
    }

    void Step() {
        const TruckSettings& k = s.truck;
        const btTransform& pose = chassis->getWorldTransform();
        const Vec3 at = engine::FromBt(pose.getOrigin());
        const float along = s.line.Project(at);
        // Passing the finish or dropping more than 30 below the spawn restarts the run from rest,
        // so any number of steps can be taken on one level.
        if (along > s.finishAt || at.y < s.spawn.y - 30) {
            chassis->setWorldTransform(Pose(s.spawn, s.spawnRotation));
            chassis->setLinearVelocity(btVector3(0, 0, 0));
            chassis->setAngularVelocity(btVector3(0, 0, 0));
            vehicle->resetSuspension();
        }
        const Vec3 forward = engine::FromBt(pose.getBasis().getColumn(2));
        const Vec3 aim = s.line.PointAt(along + 15) - at;
        // The angle to a point 15 further along the line, from its sideways and forward parts. A
        // point 15 ahead and 2 to the right gives atan2(2, 15), about 0.13 rad or 7.6 degrees.
        const float turn =
            std::atan2(glm::dot(aim, game::RightOf(forward)), glm::dot(aim, Vec3(forward.x, 0, forward.z)));
        const float steer = std::clamp(turn, -glm::radians(k.steerLimit), glm::radians(k.steerLimit));
        vehicle->setSteeringValue(steer, 0);
        vehicle->setSteeringValue(steer, 1);
        const float speed = chassis->getLinearVelocity().dot(pose.getBasis().getColumn(2));
        // Power is cut at 80% of top speed: for 90 km/h that is 0.8 * 90 / 3.6 = 20 m/s. The
        // engine force is shared by the four wheels behind the front axle.
        const float force = speed < 0.8f * k.topSpeedKmh / 3.6f ? k.engineForce / 4 : 0.0f;
        for (int i = 0; i < 6; ++i) {
            vehicle->setBrake(0, i);
            vehicle->applyEngineForce(i >= 2 ? force : 0.0f, i);
        }
        // The time passed equals the fixed step, so each call advances the simulation by one step,
        // matching the counts in levelSteps.
        world.stepSimulation(0.02f, 1, 0.02f);
    }
};

void BM_BareBulletPlaythroughSteps(benchmark::State& state) {
    int64_t total = 0;
    for (int64_t s : levelSteps) total += s;
    // The counts are still zero when the playthrough benchmark has not run in this process, for
    // example when filtered out, so one playthrough is made here, outside the timing.
    if (total == 0) {
        double game = 0, wall = 0;
        int64_t frames = 0;
        std::string why;
        if (!PlayThrough(game, wall, frames, why)) return state.SkipWithError(why.c_str());
        for (int64_t s : levelSteps) total += s;
    }
    std::vector<LevelShapes> levels;
    for (int level = 1; level <= game::kLevelCount; ++level) levels.push_back(ReadLevel(level));
    for (auto _ : state) {
        double seconds = 0;
        // levels[l] holds level l + 1 and is stepped levelSteps[l] times. Building and tearing
        // down each world falls outside the clock, so the manual time holds stepping alone.
        for (size_t l = 0; l < levels.size(); ++l) {
            BareLevel bare(levels[l]);
            const auto start = std::chrono::steady_clock::now();
            for (int64_t i = 0; i < levelSteps[l]; ++i) bare.Step();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetIterationTime(seconds);
    }
    state.counters["level_steps"] = double(total);
}
BENCHMARK(BM_BareBulletPlaythroughSteps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
