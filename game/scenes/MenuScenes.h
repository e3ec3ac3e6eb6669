#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/scenes/TruckCatalogue.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {

// Fills a panel that a menu scene leaves to another screen (the daily rewards).
using PanelFiller = std::function<void(engine::World&, engine::GameObject* panel)>;

// "Main Menu": the menu controller, its four cameras, the quit dialog, the loading panel and the
// inactive "DailyRewardPanel" opened by "Daily Rewards", which `dailyRewards` fills when given.
void BuildMainMenu(engine::World& w, const PanelFiller& dailyRewards = {});

// "Truck Selection": the garage with one truck object per catalogue entry, in catalogue order.
void BuildTruckSelection(engine::World& w, const std::vector<TruckSpec>& trucks);
// The same with content/trucks.json; a broken catalogue is logged and the garage opens empty.
void BuildTruckSelection(engine::World& w);

// A level as its button shows it.
struct LevelChoice {
    std::string name;
    std::array<float, 3> stars{};  // the seconds left that earn each star
};

// "Levels selection": one button per level with its lock mark as child 1, its stars and its name.
void BuildLevelsSelection(engine::World& w, const std::vector<LevelChoice>& levels);
// The same with the names and stars of content/levels.json; a broken file is logged and the
// buttons show their numbers only.
void BuildLevelsSelection(engine::World& w, int levelCount = 15);

}  // namespace game
