#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "game/content/ContentPath.h"

namespace game {

// A cab over the front axle, or a cab behind a bonnet.
enum class TruckStyle { Cabover, Longnose };

// One truck of content/trucks.json, in garage order: index i is owned under "Velmora" + i.
struct TruckSpec {
    std::string name;
    int price = 0;
    engine::Vec4 colour{1, 1, 1, 1};
    engine::Vec3 bodySize{2.5f, 1, 8};  // metres: width, height, length
    float mass = 6000;                  // kg
    float engineForce = 24000;          // N
    float topSpeed = 90;                // km/h
    // The look: its style, a second colour for stripes, rims and trim, and 0 to 2 exhaust stacks.
    TruckStyle style = TruckStyle::Cabover;
    engine::Vec4 accent{0.95f, 0.86f, 0.62f, 1};
    int stacks = 1;
};

// One shape of a cargo piece, placed on a reference load bed 2.5 m wide and 5.4 m long whose
// top is y = 0 and whose middle is x = z = 0; each truck stretches the piece to its own bed.
struct CargoPart {
    enum class Shape { Box, Cylinder, Sphere };
    Shape shape = Shape::Box;
    engine::Vec3 at{0, 0, 0};
    // box: width, height, length; cylinder: diameter, length, diameter (its length along `axis`);
    // sphere: the diameter three times
    engine::Vec3 size{1, 1, 1};
    char axis = 'y';  // a cylinder's length runs along this axis of the bed
    engine::Vec4 colour{1, 1, 1, 1};
};

// A cargo piece of the trucks.json "cargo" list; piece i is child 3 + i of every truck, its parts
// its first children and its ties, when it has any, the last.
struct CargoPiece {
    std::string name;
    std::vector<CargoPart> parts;
    // how it is held on the bed: straps over it or stakes along the bed's sides
    enum class Ties { None, Straps, Stakes };
    Ties ties = Ties::None;
};

inline constexpr int kFirstCargoChild = 3;
inline constexpr int kCargoPieces = 10;  // children 3 to 12 of every truck

// Read from content/trucks.json: a missing, unreadable or malformed file is an error of one line
// naming the file, the entry and the problem.
engine::Result<std::vector<TruckSpec>> LoadTruckCatalogue(const std::string& path);
// The same from a text already read; `fileName` only names it in errors.
engine::Result<std::vector<TruckSpec>> ParseTruckCatalogue(const std::string& text,
                                                           const std::string& fileName);

// The catalogue's "cargo" list: exactly kCargoPieces pieces, the same on every truck.
engine::Result<std::vector<CargoPiece>> LoadCargo(const std::string& path);
engine::Result<std::vector<CargoPiece>> ParseCargo(const std::string& text, const std::string& fileName);

}  // namespace game
