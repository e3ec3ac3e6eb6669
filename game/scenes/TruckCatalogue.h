#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/content/ContentPath.h"

namespace game {

// One truck of content/trucks.json, in garage order: index i is owned under "Velmora" + i.
struct TruckSpec {
    std::string name;
    int price = 0;
    engine::Vec4 colour{1, 1, 1, 1};
    engine::Vec3 bodySize{2.5f, 1, 8};  // metres: width, height, length
    float mass = 6000;                  // kg
    float engineForce = 24000;          // N
};

// One line naming the file, the entry and what is wrong with it.
class TruckCatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the catalogue; throws TruckCatalogueError for a missing, unreadable or malformed file.
std::vector<TruckSpec> LoadTruckCatalogue(const std::string& path);
// The same from a text already read; `fileName` only names it in errors.
std::vector<TruckSpec> ParseTruckCatalogue(const std::string& text, const std::string& fileName);

}  // namespace game
