#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class World;
}

namespace game {

// A toll gate across the road: its barrier is raised by the truck entering the gate's volume.
struct TollGateContent {
    engine::Vec3 at{0, 0, 0};
    float yaw = 0;  // degrees; the road's direction through the gate
};

// What the designers lay out for one level; the gameplay builder turns it into objects.
struct LevelContent {
    std::string name;
    float levelTime = 0;
    std::string objective;
    std::vector<engine::Vec3> road;  // centre line of the road, spawn at the first point
    float spawnYaw = 0;
    engine::Vec3 finish{0, 0, 0};
    std::vector<engine::Vec3> fuelStations;
    bool water = false;     // a scrolling lake beside the road
    bool windmill = false;  // a spinning prop
    std::vector<TollGateContent> tollGates;
    // The truck is refuelled in a cut-scene that ends the level, reached before the finish.
    bool cutSceneFinish = false;
};

struct TruckContent {
    std::string name;
    engine::Vec4 colour{1, 1, 1, 1};
};

struct GamePlayContent {
    std::vector<LevelContent> levels;
    std::vector<TruckContent> trucks;
    float fuelTank = 200;
    float levelCompleteTime = 3;
    float levelFailedTime = 2;
};

// The levels and trucks the game ships with until the content files take over.
GamePlayContent DefaultGamePlayContent();

// Builds the "Game Play" scene: one level controller wired to every level, truck, panel and camera.
void BuildGamePlay(engine::World& world, const GamePlayContent& content);

}  // namespace game
