// The driven truck put back on the road in the real gameplay scene: what sends it back (far off
// the road, on its roof, stuck, stranded, the player's key or button), where it lands, and when
// it is left where it is.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/TruckRecovery.h"
#include "tests/game/scenes/GamePlayFixture.h"

using engine::GameObject;
using engine::Vec3;
using scenes_test::GamePlay;
using scenes_test::Shipped;

namespace {

// Starts the real gameplay scene, sets the truck down by hand on, beside or above the road, and
// watches the log for the line that reports a recovery. Places are given as metres along the road
// plus metres to its right, which Place and Block turn into world positions. The first test causes
// recoveries and checks their timing and the state of the truck afterwards; the rest make sure
// that none happens. Parking on the asphalt comes before a trigger, because that is the place the
// truck is expected to return to.
constexpr float kAlong = 300.5f;  // clear of every station and gate of the levels below
// The log line goes on with whole metres and " m". The tests both count lines by this start and
// rebuild the full line from it.
const std::string kRecovered = "truck recovered to the road at ";

// Adds 1 for each line that begins with the prefix. The log may already hold such lines, so
// compare a count taken before with one taken after; the tests that expect 0 rely on a log without
// earlier recoveries.
size_t Recoveries() {
    size_t n = 0;
    for (const std::string& line : engine::Debug::Lines()) n += line.rfind(kRecovered, 0) == 0;
    return n;
}

const game::RoadLine& RoadOf(int level) {
    // Levels are numbered from 1 and stored from 0, so level 11 is entry 10. Level 0 would run out
    // of the list.
    return Shipped().levels[size_t(level - 1)].road;
}

game::TruckRecovery* RecoveryOf(GamePlay& p) {
    return p.gm->gameObject().GetComponent<game::TruckRecovery>();
}

// Puts the truck by hand `side` metres right of the road at `s`, `lift` above it, rolled by `roll`.
void Place(GamePlay& p, int level, float s, float side, float lift = 0.3f, float roll = 0) {
    const game::RoadLine& road = RoadOf(level);
    const Vec3 at = road.PointAt(s) + game::RightOf(road.DirectionAt(s)) * side + Vec3{0, lift, 0};
    p.truck()->transform().setPosition(at);
    p.truck()->transform().setEulerAngles({0, road.YawAt(s), roll});
    // Moving the transform leaves the body's motion alone. Without these two lines the truck would
    // carry its old speed and spin to the new place.
    p.controller()->body()->setVelocity({0, 0, 0});
    p.controller()->body()->setAngularVelocity({0, 0, 0});
}

// A fixed box across the road or beside it, turned with the road.
GameObject* Block(GamePlay& p, int level, float s, float side, float bottom, Vec3 size) {
    const game::RoadLine& road = RoadOf(level);
    GameObject* o = p.t.Create("Block");
    // The position is the middle of the box, hence half the height on top of the bottom: from -4
    // with a height of 5.6 the middle is at -1.2 and the top at 1.6.
    o->transform().setPosition(road.PointAt(s) + game::RightOf(road.DirectionAt(s)) * side +
                               Vec3{0, bottom + size.y / 2, 0});
    o->transform().setEulerAngles({0, road.YawAt(s), 0});
    o->AddComponent<engine::BoxCollider>()->size = size;
    return o;
}

// Takes the shorter way round the circle: 359 and 1 differ by 358, and the answer is 2.
float AngleBetween(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360 - d);
}

// The level started with the truck parked on the road at kAlong for a second.
void ParkOnTheRoad(GamePlay& p, int level) {
    p.Start();
    Place(p, level, kAlong, 0);
    // The second lets the truck settle on its wheels and be seen on the road before a trigger
    // moves it away.
    p.t.Advance(1);
}

// One way to get the truck recovered. The make step runs once after parking; the earliest time is
// the wait before the truck may be moved, and the latest leaves room for noticing and for the
// fade.
struct Trigger {
    const char* what;
    std::function<void(GamePlay&, int level)> make;
    double earliest, latest;  // seconds from the trigger to the truck put back
};

TEST(TruckRecovery, EachTriggerPutsTheTruckBackWhereItLastWasOnTheRoadAtRestWithTheClockRunning) {
    const Trigger triggers[] = {
        {"over 40 m off the road for 5 s", [](GamePlay& p, int level) { Place(p, level, kAlong, 60); }, 5,
         5.6},
        {"on its roof for 2 s", [](GamePlay& p, int level) { Place(p, level, kAlong, 0, 1.5f, 180); }, 2,
         2.6},
        {"driving into a wall for 4 s",
         [](GamePlay& p, int level) {
             // The wall stands 5 m ahead and is 14 m wide, so the truck cannot get round it. The
             // held throttle matters: this case is about driving without getting anywhere.
             Block(p, level, kAlong + 5, 0, 0, {14, 3, 1});
             p.controller()->controls.throttle = 1;
         },
         4, 5},
        {"bellied on a post beside the road, wheels in the air",
         [](GamePlay& p, int level) {
             // The top of the post is at -4 + 5.6 = 1.6 m, too narrow for the wheels to stand on.
             // At 30 m from the road the truck is inside the 40 m of the first case, so distance
             // cannot be what brings it back.
             Block(p, level, kAlong, 30, -4, {1.5f, 5.6f, 3});
             Place(p, level, kAlong, 30, 1.6f - 0.55f + 0.05f);
         },
         4, 5},
        {"the Backspace key",
         [](GamePlay& p, int level) {
             // At 12 m and on its wheels, no waiting rule can act within 0.4 s, so a recovery in
             // that time comes from the command.
             Place(p, level, kAlong, 12);
             engine::input::FrameInput in;
             in.commands = {engine::input::Command::Recover};
             engine::input::PlayerInput::Of(p.t.world()).Publish(in);
         },
         0.25, 0.4},
        {"the on-screen button",
         [](GamePlay& p, int level) {
             Place(p, level, kAlong, 12);
             p.Find("RecoverButton")->GetComponent<engine::Button>()->Press();
         },
         0.25, 0.4},
    };
    for (const int level : {1, 4, 11})
        for (const Trigger& c : triggers) {
            SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(level));
            GamePlay p(level);
            ParkOnTheRoad(p, level);
            const game::RoadLine& road = RoadOf(level);
            // Taken from where the truck really stands after settling, since that may differ a
            // little from kAlong.
            const float parkedAt = road.Project(p.truck()->transform().position());
            const size_t before = Recoveries();
            const double from = p.t->time().time;
            const float clock = p.gm->levelTime, fuel = p.fuel();
            c.make(p, level);
            game::TruckRecovery* recovery = RecoveryOf(p);
            // Waits a second beyond the limit, so a late recovery fails below with its time shown
            // and not here as a missing one.
            ASSERT_TRUE(p.t.RunUntil([&] { return Recoveries() > before; }, c.latest + 1));
            const double took = p.t->time().time - from;
            EXPECT_GE(took, c.earliest);
            EXPECT_LE(took, c.latest);
            EXPECT_TRUE(p.Find("RecoveryFade")->activeSelf());  // dark while it is moved

            // at rest the moment it is put down, back where it last was on the asphalt
            const float s = recovery->returnAt();
            EXPECT_NEAR(s, parkedAt, 1.5f);
            // The cast cuts the fraction off: 300.7 is logged as 300 m.
            EXPECT_EQ(engine::Debug::Lines().back(), kRecovered + std::to_string(int(s)) + " m");
            EXPECT_LT(glm::length(p.controller()->body()->velocity()), 1e-4f);
            EXPECT_LT(glm::length(p.controller()->body()->angularVelocity()), 1e-4f);
            EXPECT_EQ(p.controller()->steerAngle(), 0);
            // The wall case held full throttle, and left on it would drive the truck off again
            // from the place it was put.
            EXPECT_EQ(p.controller()->controls.throttle, 0);

            // Time for the fade to lift and the truck to settle before its rest position is
            // measured.
            p.t.Advance(1.5);
            const Vec3 at = p.truck()->transform().position();
            EXPECT_LT(road.DistanceTo(at), 0.3f);
            EXPECT_NEAR(road.Project(at), s, 0.3f);
            EXPECT_LT(AngleBetween(p.truck()->transform().eulerAngles().y, road.YawAt(s)), 2);
            EXPECT_GT(p.truck()->transform().up().y, 0.99f);
            EXPECT_LT(p.controller()->speedKmh(), 0.5f);
            EXPECT_EQ(p.controller()->wheelsOnGround(), 6);
            EXPECT_FALSE(p.Find("RecoveryFade")->activeSelf());
            // Exactly one more: the truck must not be recovered again from the spot it was put on.
            EXPECT_EQ(Recoveries(), before + 1);
            EXPECT_FALSE(p.ended());
            // time, not money: the countdown and the tank ran on throughout
            EXPECT_NEAR(clock - p.gm->levelTime, p.t->time().time - from, 0.05);
            EXPECT_LT(p.fuel(), fuel);
        }
}

TEST(TruckRecovery, NotAskedForOutsideTheDrivingOfALevel) {
    struct Case {
        const char* what;
        std::function<void(GamePlay&)> make;
        std::string refusal;
    };
    const Case cases[] = {
        {"the objective panel", [](GamePlay&) {}, "a level that has not started"},
        {"paused", [](GamePlay& p) { p.gm->PauseButton(); }, "a paused level"},
        {"the refuel panel",
         [](GamePlay& p) {
             p.gm->gamePlayPanel->SetActive(false);
             p.Find("RefuelPanel")->SetActive(true);
         },
         "the driving panel hidden"},
        {"the finish cut-scene", [](GamePlay& p) { p.gm->isFuel = true; }, "the finish cut-scene"},
        {"a completed level", [](GamePlay& p) { p.gm->LevelCompleted(); }, "a level that has ended"},
        {"a failed level", [](GamePlay& p) { p.gm->GameFailed(); }, "a level that has ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamePlay p(1);
        // The expected refusal doubles as the switch that leaves the level unstarted, so a change
        // of that message has to be made in both places.
        const bool objective = c.refusal == "a level that has not started";
        if (!objective) {
            ParkOnTheRoad(p, 1);
            // Sixty metres off is beyond the 40 m limit, so the waiting rule would act too if the
            // level were being driven.
            Place(p, 1, kAlong, 60);
        }
        c.make(p);
        const size_t before = Recoveries();
        // Asks directly first, as only this way gives back the reason for the refusal; the key
        // press below has to be ignored without one.
        const engine::Status asked = game::RecoverDrivenTruck(p.t.world());
        ASSERT_FALSE(asked);
        EXPECT_EQ(asked.error(), c.refusal);
        engine::input::FrameInput in;
        in.commands = {engine::input::Command::Recover};
        engine::input::PlayerInput::Of(p.t.world()).Publish(in);
        p.t.Advance(6);  // and long enough off the road, had it been driven
        EXPECT_EQ(Recoveries(), before);
        EXPECT_FALSE(p.Find("RecoveryFade")->activeSelf());
    }
}

TEST(TruckRecovery, ATruckInTheRiverFailsTheLevelAndStaysThere) {
    GamePlay p(2);
    p.Start();
    const game::WaterSpan bridge = Shipped().levels[1].water[0];
    // The middle of the span: from 100 to 140 would give 120, with water on both sides of the
    // bridge.
    Place(p, 2, (bridge.from + bridge.to) / 2, 0);
    p.t.Advance(0.5);
    // Full throttle with full right steering takes the truck over the side of the bridge.
    p.controller()->controls = {1, 1, 0, 0};
    ASSERT_TRUE(p.t.RunUntil([&] { return p.gm->isLevelFailed; }, 10));
    EXPECT_TRUE(p.t.Logged("Water"));
    // Longer than the slowest recovery above, which comes within 5.6 s, so a rule still running
    // would have acted.
    p.t.Advance(8);
    EXPECT_EQ(Recoveries(), 0u);
    EXPECT_GT(RoadOf(2).DistanceTo(p.truck()->transform().position()), 6);
    EXPECT_FALSE(game::RecoverDrivenTruck(p.t.world()));
}

TEST(TruckRecovery, AnEndingWhileTheScreenIsDarkKeepsTheTruckWhereItIs) {
    GamePlay p(1);
    ParkOnTheRoad(p, 1);
    Place(p, 1, kAlong, 12);
    ASSERT_TRUE(game::RecoverDrivenTruck(p.t.world()));
    // The move comes 0.25 s after the request at the earliest, so at 0.1 s the screen is darkening
    // and the truck has not been touched.
    p.t.Advance(0.1);
    p.gm->GameFailed();
    p.t.Advance(1);
    EXPECT_EQ(Recoveries(), 0u);
    // A dropped recovery counts as done too, so whoever waits for it is not left waiting.
    EXPECT_TRUE(game::RecoveryDone(p.t.world()));
    EXPECT_FALSE(p.Find("RecoveryFade")->activeSelf());
    EXPECT_GT(RoadOf(1).DistanceTo(p.truck()->transform().position()), 10);
}

}  // namespace
