/*
 * Turns the JSON text of the truck catalogue into truck specs and cargo pieces, checking every
 * entry as it goes. The Load functions read a file and pass its text to the Parse functions, which
 * check the list as a whole and then go through it item by item with ReadTruck or ReadPart. An
 * Entry travels along to name the place in each error. The first fault ends the parse, so a caller
 * gets either the complete list or one error. List order is kept, because trucks and cargo pieces
 * are known by their index.
 */
#include "game/scenes/TruckCatalogue.h"

#include <cstdlib>
#include <limits>
#include <set>

#include "game/content/ContentFile.h"

namespace game {

namespace {

using content::Entry;
using content::json;
using engine::Error;
using engine::Result;

// The gameplay scene builds every truck with every cargo piece on it, each part an object: the
// bounds keep a mistyped file from a build without end, far above what the game ships with.
constexpr size_t kMostTrucks = 64;
// At both limits, 64 trucks each carrying 10 pieces of 64 parts come to 40960 part objects.
constexpr size_t kMostParts = 64;  // of one cargo piece

// Any other field is refused, so a misspelled optional one is an error rather than a default
// nobody notices. A new field must be listed here as well as read in ReadTruck.
const std::set<std::string> kFields = {"name",        "price",    "colour", "bodySize", "mass",
                                       "engineForce", "topSpeed", "style",  "accent",   "stacks"};
const std::string kColourRule = "must be 3 or 4 numbers from 0 to 1 (red, green, blue[, alpha])";

// Needs 3 or 4 numbers, which the callers' Numbers checks ensure; with 3, such as 0.2, 0.4, 0.6,
// the colour is opaque.
engine::Vec4 Colour(const std::vector<float>& c) {
    return {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f};
}

// Fields are read one after another and the first bad one is reported. Those fetched through
// Optional keep TruckSpec's own value when the file leaves them out.
Result<TruckSpec> ReadTruck(const json& truck, const Entry& entry) {
    if (!truck.is_object()) return entry.Fail("a truck must be an object");
    ENGINE_RETURN_IF_FAILED(entry.OnlyFields(truck, kFields));

    TruckSpec spec;
    ENGINE_ASSIGN_OR_RETURN(spec.name, entry.Text(truck, "name"));
    ENGINE_ASSIGN_OR_RETURN(spec.price, entry.Whole(truck, "price", 0, std::numeric_limits<int>::max()));

    std::vector<float> colour, size;
    ENGINE_ASSIGN_OR_RETURN(colour, entry.Numbers(truck, "colour", 3, 4, 0, 1, kColourRule));
    spec.colour = Colour(colour);
    // The smallest positive normal float as the lower bound turns the range into "above 0", so a
    // zero or negative size can't pass. No side may exceed 1000 m.
    ENGINE_ASSIGN_OR_RETURN(size,
                            entry.Numbers(truck, "bodySize", 3, 3, std::numeric_limits<float>::min(), 1e3,
                                          "must be 3 numbers above 0 (width, height, length in metres)"));
    spec.bodySize = {size[0], size[1], size[2]};

    ENGINE_ASSIGN_OR_RETURN(spec.mass, entry.Positive(truck, "mass"));
    ENGINE_ASSIGN_OR_RETURN(spec.engineForce, entry.Positive(truck, "engineForce"));
    // Left out, the top speed stays at 90 km/h.
    if (const json* top = entry.Optional(truck, "topSpeed"))
        ENGINE_ASSIGN_OR_RETURN(spec.topSpeed, entry.NumberValue(*top, "topSpeed", 30, 200,
                                                                 "must be a number from 30 to 200 (km/h)"));
    if (const json* style = entry.Optional(truck, "style")) {
        if (!style->is_string() || (*style != "cabover" && *style != "longnose"))
            return entry.Fail("\"style\" must be \"cabover\" or \"longnose\"");
        // Only the two known words get this far, so whatever isn't "longnose" is "cabover".
        spec.style = *style == "longnose" ? TruckStyle::Longnose : TruckStyle::Cabover;
    }
    // Asked for first, because a truck without an accent keeps the default one; when given, it
    // follows the same rule as the main colour.
    if (entry.Optional(truck, "accent")) {
        std::vector<float> accent;
        ENGINE_ASSIGN_OR_RETURN(accent, entry.Numbers(truck, "accent", 3, 4, 0, 1, kColourRule));
        spec.accent = Colour(accent);
    }
    if (entry.Optional(truck, "stacks"))
        ENGINE_ASSIGN_OR_RETURN(spec.stacks, entry.Whole(truck, "stacks", 0, 2));
    return spec;
}

// The shape is read before the size, because it decides how many numbers the size must have: 3 for
// a box, 2 for a cylinder, 1 for a sphere. Each is then spread over the three components of
// CargoPart's size.
Result<CargoPart> ReadPart(const json& part, const Entry& entry) {
    if (!part.is_object()) return entry.Fail("a part must be an object");
    ENGINE_RETURN_IF_FAILED(entry.OnlyFields(part, {"shape", "at", "size", "axis", "colour"}));
    CargoPart p;
    std::string shape;
    ENGINE_ASSIGN_OR_RETURN(shape, entry.Text(part, "shape"));
    std::vector<float> at, colour, s;
    ENGINE_ASSIGN_OR_RETURN(
        at, entry.Numbers(part, "at", 3, 3, -20, 20, "must be 3 numbers from -20 to 20 (metres on the bed)"));
    p.at = {at[0], at[1], at[2]};
    ENGINE_ASSIGN_OR_RETURN(colour, entry.Numbers(part, "colour", 3, 4, 0, 1, kColourRule));
    p.colour = Colour(colour);
    const float tiny = std::numeric_limits<float>::min();
    if (shape == "box") {
        ENGINE_ASSIGN_OR_RETURN(s,
                                entry.Numbers(part, "size", 3, 3, tiny, 20,
                                              "of a box must be 3 numbers above 0 (width, height, length)"));
        p.shape = CargoPart::Shape::Box;
        p.size = {s[0], s[1], s[2]};
    } else if (shape == "cylinder") {
        ENGINE_ASSIGN_OR_RETURN(s,
                                entry.Numbers(part, "size", 2, 2, tiny, 20,
                                              "of a cylinder must be 2 numbers above 0 (diameter, length)"));
        p.shape = CargoPart::Shape::Cylinder;
        // The length goes in the middle whichever way the cylinder will lie: a size of 0.6, 2
        // becomes 0.6, 2, 0.6, and the axis alone tells the direction.
        p.size = {s[0], s[1], s[0]};
        if (const json* axis = entry.Optional(part, "axis")) {
            if (!axis->is_string() || (*axis != "x" && *axis != "y" && *axis != "z"))
                return entry.Fail("\"axis\" must be \"x\", \"y\" or \"z\"");
            // The test above leaves just the one-letter strings x, y and z, so the first character
            // is the whole value. Without the field the axis stays y, upright.
            p.axis = axis->get<std::string>()[0];
        }
    } else if (shape == "sphere") {
        ENGINE_ASSIGN_OR_RETURN(s, entry.Numbers(part, "size", 1, 1, tiny, 20,
                                                 "of a sphere must be 1 number above 0 (diameter)"));
        p.shape = CargoPart::Shape::Sphere;
        p.size = {s[0], s[0], s[0]};
    } else {
        return entry.Fail("\"shape\" must be \"box\", \"cylinder\" or \"sphere\"");
    }
    // An axis on a box or a sphere would have no effect, so it is refused instead of being quietly
    // ignored.
    if (p.shape != CargoPart::Shape::Cylinder && entry.Optional(part, "axis"))
        return entry.Fail("\"axis\" is for cylinders only");
    return p;
}

}  // namespace

// Other fields at the top level are let through, since the same file also holds the "cargo" list
// that ParseCargo reads.
Result<std::vector<TruckSpec>> ParseTruckCatalogue(const std::string& text, const std::string& fileName) {
    json doc;
    ENGINE_ASSIGN_OR_RETURN(doc, content::Parse(text, fileName));
    const Entry top(fileName, "top level");
    if (!doc.is_object()) return top.Fail("expected an object with a \"trucks\" list");
    auto list = doc.find("trucks");
    // The order of the tests matters: the iterator may be read only once it is known not to be the
    // end.
    if (list == doc.end() || !list->is_array()) return top.Fail("expected a \"trucks\" list");
    if (list->empty()) return top.Fail("\"trucks\" lists no truck");
    if (list->size() > kMostTrucks)
        return top.Fail("\"trucks\" lists " + std::to_string(list->size()) + " trucks, at most " +
                        std::to_string(kMostTrucks));

    std::vector<TruckSpec> trucks;
    std::set<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& item = (*list)[i];
        // Each truck gets its own Entry, made from the list's name, the index and the item, so
        // that an error points at the truck and not just at the file.
        const Entry entry(fileName, content::Where("trucks", i, item));
        TruckSpec spec;
        ENGINE_ASSIGN_OR_RETURN(spec, ReadTruck(item, entry));
        // The set refuses a name it already holds. Names are compared exactly, so "Atlas" and
        // "atlas" count as two trucks.
        if (!names.insert(spec.name).second) return entry.Fail("another truck has the same name");
        // Only the first truck is held to this; later ones may cost 0 too.
        if (i == 0 && spec.price != 0)
            return entry.Fail("the first truck is always owned, so its \"price\" must be 0");
        trucks.push_back(std::move(spec));
    }
    return trucks;
}

// The path doubles as the file name shown in errors.
Result<std::vector<TruckSpec>> LoadTruckCatalogue(const std::string& path) {
    std::string text;
    ENGINE_ASSIGN_OR_RETURN(text, content::Read(path));
    return ParseTruckCatalogue(text, path);
}

// Works like the truck parser, except that the list must have exactly kCargoPieces entries: each
// piece's place in it fixes which child of the truck it becomes, so one more or one less would
// break that numbering.
Result<std::vector<CargoPiece>> ParseCargo(const std::string& text, const std::string& fileName) {
    json doc;
    ENGINE_ASSIGN_OR_RETURN(doc, content::Parse(text, fileName));
    const Entry top(fileName, "top level");
    const std::string count = std::to_string(kCargoPieces);
    // Worked out from the constants for the error text: 3 to 3 + 10 - 1 = 12.
    const std::string children = "(children " + std::to_string(kFirstCargoChild) + " to " +
                                 std::to_string(kFirstCargoChild + kCargoPieces - 1) + ")";
    if (!doc.is_object() || !doc.contains("cargo"))
        return top.Fail("\"cargo\" is missing: every truck carries " + count + " cargo pieces " + children);
    // The contains test above must come first, because looking up a missing key on a json that can
    // be changed would add it as null. The reference points into doc, which lives to the end of
    // the function.
    const json& list = doc["cargo"];
    // Something that isn't a list is reported as 0 pieces, because size() would count an object's
    // members instead.
    if (!list.is_array() || list.size() != size_t(kCargoPieces))
        return top.Fail("\"cargo\" lists " + std::to_string(list.is_array() ? list.size() : 0) +
                        " pieces, every truck carries " + count + " " + children);

    std::vector<CargoPiece> pieces;
    std::set<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& item = list[i];
        const Entry entry(fileName, content::Where("cargo", i, item));
        if (!item.is_object()) return entry.Fail("a cargo piece must be an object");
        ENGINE_RETURN_IF_FAILED(entry.OnlyFields(item, {"name", "parts", "ties"}));
        CargoPiece piece;
        ENGINE_ASSIGN_OR_RETURN(piece.name, entry.Text(item, "name"));
        // A piece without this field is left untied, the same as when it says "none".
        if (const json* ties = entry.Optional(item, "ties")) {
            if (!ties->is_string() || (*ties != "straps" && *ties != "stakes" && *ties != "none"))
                return entry.Fail("\"ties\" must be \"straps\", \"stakes\" or \"none\"");
            piece.ties = *ties == "straps"   ? CargoPiece::Ties::Straps
                         : *ties == "stakes" ? CargoPiece::Ties::Stakes
                                             : CargoPiece::Ties::None;
        }
        if (!names.insert(piece.name).second) return entry.Fail("another cargo piece has the same name");
        // Points into the document rather than copying the list; this holds because doc isn't
        // changed while the pieces are read.
        const json* parts = nullptr;
        ENGINE_ASSIGN_OR_RETURN(parts, entry.Field(item, "parts"));
        if (!parts->is_array() || parts->empty()) return entry.Fail("\"parts\" must list at least one shape");
        if (parts->size() > kMostParts)
            return entry.Fail("\"parts\" lists " + std::to_string(parts->size()) + " shapes, at most " +
                              std::to_string(kMostParts));
        for (size_t k = 0; k < parts->size(); ++k) {
            CargoPart part;
            // The piece's own place is extended with the part's index, so a fault in the third
            // part is reported under ": parts[2]".
            ENGINE_ASSIGN_OR_RETURN(
                part, ReadPart((*parts)[k], entry.Within(": parts[" + std::to_string(k) + "]")));
            piece.parts.push_back(part);
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

Result<std::vector<CargoPiece>> LoadCargo(const std::string& path) {
    std::string text;
    ENGINE_ASSIGN_OR_RETURN(text, content::Read(path));
    return ParseCargo(text, path);
}

}  // namespace game
