/*
 * Turns the text of the level file into a list of LevelSpec, or into a single error.
 * ParseLevelCatalogue checks the outer shape and hands each item to ReadLevel with an Entry, which
 * words the errors for that level. ReadLevel works in a fixed order: the road first, because every
 * position is checked against its length, then the spawn and the finish, then what must lie
 * between them. The helpers return an error as soon as they meet one and the macros pass it up, so
 * a caller gets the whole list or no list.
 */
#include "game/scenes/LevelCatalogue.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "game/content/ContentFile.h"
#include "game/level/GameManager.h"

namespace game {

namespace {

using content::Entry;
using content::json;
using engine::Error;
using engine::Result;
using engine::Status;
using engine::Vec3;

// What one level may hold. The scene build makes objects for each of these, and in proportion to
// the road's length and to the stretches lined with towns and trees; the bounds keep a mistyped
// file from a build that never ends, far above what any level ships with.
constexpr size_t kMostRoadPoints = 500;
constexpr float kLongestRoad = 20000;  // metres
constexpr size_t kMostPlaces = 20;     // fuel stations, toll gates, bridges: each list
constexpr size_t kMostProps = 200;
// Stretches are summed as written: two that overlap count twice, and one that lines both sides of
// the road counts once.
constexpr float kMostLined = 50000;  // metres of road lined by towns and trees, all together

// Whole metres, for the error texts: 1234.6 reads "1235 m". snprintf cuts a number too long for
// the buffer instead of writing past its end.
std::string Metres(float m) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f m", m);
    return text;
}

// A place on the road: metres from its start, or from its end when negative.
Result<float> Position(const json& v, const std::string& name, const RoadLine& road, const Entry& entry) {
    // NaN must be stopped here: every comparison with it is false, so it would pass both range
    // checks below and come out as a position.
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        return entry.Fail(Entry::Quoted(name) +
                          " must be a number of metres along the road (negative: from its end)");
    float s = v.get<float>();
    // On a road of 1000 m, -50 becomes 950, while -1200 becomes -200 and fails the next check.
    // Both ends of the road, 0 and 1000, are accepted.
    if (s < 0) s += road.length();
    if (s < 0 || s > road.length())
        return entry.Fail(Entry::Quoted(name) + " lies off the road, which is " + Metres(road.length()) +
                          " long");
    return s;
}

// The place a field holds, which must be there.
Result<float> PositionField(const json& obj, const char* key, const RoadLine& road, const Entry& entry) {
    const json* v = nullptr;
    ENGINE_ASSIGN_OR_RETURN(v, entry.Field(obj, key));
    return Position(*v, key, road, entry);
}

// Reads an optional list of places into metres from the road's start. A field left out gives an
// empty list, not an error; one bad place fails the whole list.
Result<std::vector<float>> Positions(const json& level, const char* key, const RoadLine& road,
                                     const Entry& entry) {
    std::vector<float> out;
    const json* list = entry.Optional(level, key);
    if (!list) return out;
    if (!list->is_array()) return entry.Fail(Entry::Quoted(key) + " must be a list of places along the road");
    if (list->size() > kMostPlaces)
        return entry.Fail(Entry::Quoted(key) + " lists " + std::to_string(list->size()) +
                          " places, at most " + std::to_string(kMostPlaces));
    for (size_t i = 0; i < list->size(); ++i) {
        float s = 0;
        // The name carries the index, counted from 0, so that an error from Position points at one
        // place, such as "tollGates[2]".
        ENGINE_ASSIGN_OR_RETURN(
            s, Position((*list)[i], std::string(key) + "[" + std::to_string(i) + "]", road, entry));
        out.push_back(s);
    }
    // Order is checked on the resolved places, so both ways of counting may be mixed: on a road of
    // 1000 m, [200, -100] becomes 200 and 900 and passes. Equal neighbours pass too. The gap check
    // between toll gates looks only at the gate before, so it relies on this order.
    if (!std::is_sorted(out.begin(), out.end()))
        return entry.Fail(Entry::Quoted(key) + " must be listed in road order");
    return out;
}

// Fills the road's width, bend radius and corners, then builds spec.road from them. The corners
// are checked pair by pair and turn by turn before RoundCorners gets them.
Status ReadRoad(const json& level, LevelSpec& spec, const Entry& entry) {
    const json* road = nullptr;
    ENGINE_ASSIGN_OR_RETURN(road, entry.Field(level, "road"));
    if (!road->is_object()) return entry.Fail("\"road\" must be an object with \"width\" and \"points\"");
    const Entry at = entry.Within(": road");
    ENGINE_RETURN_IF_FAILED(at.OnlyFields(*road, {"width", "bendRadius", "points"}));
    ENGINE_ASSIGN_OR_RETURN(spec.roadWidth,
                            at.Number(*road, "width", 6, 30, "must be a number from 6 to 30 (metres)"));
    // Left out, the radius keeps the 40 m that LevelSpec starts with.
    if (const json* r = at.Optional(*road, "bendRadius"))
        ENGINE_ASSIGN_OR_RETURN(spec.bendRadius, at.NumberValue(*r, "bendRadius", 0, 500,
                                                                "must be a number from 0 to 500 (metres)"));
    const json* points = nullptr;
    ENGINE_ASSIGN_OR_RETURN(points, at.Field(*road, "points"));
    const std::string rule = "must list at least 2 points of 3 numbers (x, height, z in metres)";
    if (!points->is_array() || points->size() < 2) return at.Fail("\"points\" " + rule);
    // The count is checked before any point is read, so an overlong list is turned away without
    // filling spec.corners.
    if (points->size() > kMostRoadPoints)
        return at.Fail("\"points\" lists " + std::to_string(points->size()) + " points, at most " +
                       std::to_string(kMostRoadPoints));
    for (const json& p : *points) {
        std::vector<float> xyz;
        // The count of 3 has to be enforced here, because the next line reads xyz[0] to xyz[2]
        // without looking at the size.
        ENGINE_ASSIGN_OR_RETURN(xyz, at.NumbersValue(p, "points", 3, 3, -1e5, 1e5, rule));
        spec.corners.push_back({xyz[0], xyz[1], xyz[2]});
    }
    for (size_t i = 1; i < spec.corners.size(); ++i) {
        const Vec3 d = spec.corners[i] - spec.corners[i - 1];
        // Only x and z count, so a point straight above its neighbour fails as well. It also means
        // the turn check further down never gets two neighbouring points in the same spot.
        if (std::hypot(d.x, d.z) < 1)
            return at.Fail("point " + std::to_string(i) + " lies within 1 m of point " +
                           std::to_string(i - 1));
        // Held against the distance on the ground, and for a drop as much as for a climb: over 100
        // m, a change of 16 m in height fails either way.
        if (std::fabs(d.y) > 0.15f * std::hypot(d.x, d.z))
            return at.Fail("the climb from point " + std::to_string(i - 1) + " to point " +
                           std::to_string(i) + " is steeper than 15%");
    }
    // Only inner points have a turn, since it takes a neighbour on each side. A road of two points
    // skips the loop.
    for (size_t i = 1; i + 1 < spec.corners.size(); ++i)
        if (CornerTurnDegrees(spec.corners[i - 1], spec.corners[i], spec.corners[i + 1]) > 150)
            return at.Fail("the road turns back on itself at point " + std::to_string(i));
    // The length limit is tested on the rounded line, because that is the line all positions are
    // measured along.
    spec.road = RoadLine(RoundCorners(spec.corners, spec.bendRadius));
    if (spec.road.length() > kLongestRoad)
        return at.Fail("the road is " + Metres(spec.road.length()) + " long, more than the " +
                       Metres(kLongestRoad) + " a level may have");
    return engine::Ok();
}

// A word of a short list, or the list's first when the field is left out.
template <class T>
Status Choice(const json& level, const char* key, const std::vector<std::pair<std::string, T>>& names, T& out,
              const Entry& entry) {
    // The list of names must not be empty: its first entry is the answer when the field is
    // missing.
    const json* v = entry.Optional(level, key);
    if (!v) {
        out = names.front().second;
        return engine::Ok();
    }
    std::string words;
    // Three names come out as "a", "b" or "c". The text is put together before the search and used
    // only if no name matches.
    for (size_t i = 0; i < names.size(); ++i)
        words += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + Entry::Quoted(names[i].first);
    // A value that is not a string skips the search and ends in the same error as an unknown word.
    if (v->is_string())
        for (const auto& [name, value] : names)
            if (*v == name) {
                out = value;
                return engine::Ok();
            }
    return entry.Fail(Entry::Quoted(key) + " is " + v->dump() + ": it must be " + words);
}

// Every field here is optional. The three words fall back on the first name of their list, and the
// hills keep the height LevelSpec starts with.
Status ReadLook(const json& level, LevelSpec& spec, const Entry& entry) {
    ENGINE_RETURN_IF_FAILED(
        Choice(level, "destination", models::DestinationNames(), spec.destination, entry));
    std::vector<std::pair<std::string, TimeOfDay>> hours = TimeOfDayNames();
    // Choice falls back on the first name, so the first two change places: morning, noon, dusk,
    // night becomes noon, morning, dusk, night. This works on a local copy, and it relies on noon
    // being second in TimeOfDayNames.
    std::rotate(hours.begin(), hours.begin() + 1, hours.begin() + 2);  // noon unless given
    ENGINE_RETURN_IF_FAILED(Choice(level, "timeOfDay", hours, spec.timeOfDay, entry));
    ENGINE_RETURN_IF_FAILED(Choice(level, "weather", WeatherNames(), spec.weather, entry));
    if (const json* hills = entry.Optional(level, "hills"))
        ENGINE_ASSIGN_OR_RETURN(
            spec.hills, entry.NumberValue(*hills, "hills", 0, 30, "must be a number from 0 to 30 (metres)"));
    return engine::Ok();
}

// Settles the kind first, because it decides which of the other fields are needed and which are
// refused. A sign or a lake needs "at" and "side"; a town or trees need "from" and "to".
Result<PropSpec> ReadProp(const json& prop, const RoadLine& road, const Entry& entry) {
    if (!prop.is_object()) return entry.Fail("a prop must be an object");
    ENGINE_RETURN_IF_FAILED(entry.OnlyFields(prop, {"kind", "at", "from", "to", "side", "size"}));
    PropSpec p;
    std::string kind;
    ENGINE_ASSIGN_OR_RETURN(kind, entry.Text(prop, "kind"));
    if (kind == "sign")
        p.kind = PropSpec::Kind::Sign;
    else if (kind == "lake")
        p.kind = PropSpec::Kind::Lake;
    else if (kind == "town")
        p.kind = PropSpec::Kind::Town;
    else if (kind == "trees")
        p.kind = PropSpec::Kind::Trees;
    else
        return entry.Fail("\"kind\" must be \"sign\", \"lake\", \"town\" or \"trees\"");

    const bool stretch = p.kind == PropSpec::Kind::Town || p.kind == PropSpec::Kind::Trees;
    if (stretch) {
        ENGINE_ASSIGN_OR_RETURN(p.from, PositionField(prop, "from", road, entry));
        ENGINE_ASSIGN_OR_RETURN(p.to, PositionField(prop, "to", road, entry));
        // Both ends are already metres from the start here, so "from" 100 and "to" -100 on a road
        // of 1000 m compare as 100 and 900. A stretch of no length is refused.
        if (p.to <= p.from) return entry.Fail("\"to\" must lie past \"from\"");
        // OnlyFields let the fields of all kinds through, so one that does not belong to this kind
        // is refused here instead of being silently ignored.
        if (entry.Optional(prop, "at"))
            return entry.Fail("\"at\" is for signs and lakes: a " + kind + " lines \"from\" \"to\"");
    } else {
        ENGINE_ASSIGN_OR_RETURN(p.at, PositionField(prop, "at", road, entry));
        if (entry.Optional(prop, "from") || entry.Optional(prop, "to"))
            return entry.Fail("\"from\" and \"to\" are for towns and trees: a " + kind +
                              " stands \"at\" a place");
    }
    // bothSides starts true and is cleared only when a side is given. As a sign or a lake without
    // a side is an error, it stays true only for towns and trees.
    if (const json* side = entry.Optional(prop, "side")) {
        if (*side != "left" && *side != "right") return entry.Fail("\"side\" must be \"left\" or \"right\"");
        p.side = *side == "left" ? -1 : 1;
        p.bothSides = false;
    } else if (!stretch) {
        return entry.Fail("\"side\" is missing");
    }
    if (const json* size = entry.Optional(prop, "size")) {
        if (p.kind != PropSpec::Kind::Lake) return entry.Fail("\"size\" is for lakes only");
        ENGINE_ASSIGN_OR_RETURN(
            p.size, entry.NumberValue(*size, "size", 10, 400, "must be a number from 10 to 400 (metres)"));
    }
    return p;
}

// Must run after the fuel stations and toll gates are in spec, since each bridge is checked
// against both. The end passed in is the limit for things on the way, which may lie before the
// finish itself.
Status ReadWater(const json& level, LevelSpec& spec, float end, const Entry& entry) {
    const json* water = entry.Optional(level, "water");
    if (!water) return engine::Ok();
    if (!water->is_array()) return entry.Fail("\"water\" must be a list of bridges (\"from\", \"to\")");
    if (water->size() > kMostPlaces)
        return entry.Fail("\"water\" lists " + std::to_string(water->size()) + " bridges, at most " +
                          std::to_string(kMostPlaces));
    for (size_t i = 0; i < water->size(); ++i) {
        const json& span = (*water)[i];
        const Entry at = entry.Within(": water[" + std::to_string(i) + "]");
        if (!span.is_object()) return at.Fail("a bridge must be an object with \"from\" and \"to\"");
        ENGINE_RETURN_IF_FAILED(at.OnlyFields(span, {"from", "to"}));
        WaterSpan w;
        ENGINE_ASSIGN_OR_RETURN(w.from, PositionField(span, "from", spec.road, at));
        ENGINE_ASSIGN_OR_RETURN(w.to, PositionField(span, "to", spec.road, at));
        // A span written backwards fails here too: a "to" that is less than "from" is also less
        // than "from" plus 10.
        if (w.to < w.from + 10 || w.to > w.from + 300) return at.Fail("a bridge must be 10 m to 300 m long");
        if (w.from <= spec.spawnAt + 10 || w.to >= end - 10)
            return at.Fail("must lie between the spawn and the finish");
        // Comparing with the last bridge alone is enough, because it also forces road order: after
        // a bridge that ends at 300, the next may begin at 320 or later.
        if (!spec.water.empty() && w.from < spec.water.back().to + 20)
            return at.Fail("must begin at least 20 m past the bridge before it");
        // Leaves 10 m clear at either end: a bridge from 300 to 350 refuses a station anywhere
        // between 290 and 360, though not exactly on those two.
        for (float s : spec.fuelStations)
            if (s > w.from - 10 && s < w.to + 10) return at.Fail("a fuel station stands on the bridge");
        for (float s : spec.tollGates)
            if (s > w.from - 10 && s < w.to + 10) return at.Fail("a toll gate stands on the bridge");
        spec.water.push_back(w);
    }
    return engine::Ok();
}

// Reads one level and checks its parts against each other. levelNo counts from 0 and serves only
// to ask whether this level's fuel stations are switched off.
Result<LevelSpec> ReadLevel(const json& level, int levelNo, const Entry& entry) {
    if (!level.is_object()) return entry.Fail("a level must be an object");
    ENGINE_RETURN_IF_FAILED(
        entry.OnlyFields(level, {"name", "time", "objective", "road", "spawn", "finish", "cutSceneFinish",
                                 "fuelStations", "tollGates", "water", "waterHazard", "props", "stars",
                                 "destination", "timeOfDay", "weather", "hills"}));
    LevelSpec spec;
    ENGINE_ASSIGN_OR_RETURN(spec.name, entry.Text(level, "name"));
    ENGINE_ASSIGN_OR_RETURN(
        spec.levelTime, entry.Number(level, "time", 1, 3600, "must be a number of seconds from 1 to 3600"));
    ENGINE_ASSIGN_OR_RETURN(spec.objective, entry.Text(level, "objective"));
    // The default when "stars" is left out. A time of 90 s gives 0, 23 and 45, as a quarter is
    // 22.5 and std::round takes halves away from zero.
    spec.stars = {0, std::round(spec.levelTime / 4), std::round(spec.levelTime / 2)};
    if (const json* stars = entry.Optional(level, "stars")) {
        const std::string rule =
            "must be 3 numbers of seconds left, from 0 to the level's \"time\", each at least the one before";
        std::vector<float> s;
        // The level's time is the upper bound, so it has to be read before this.
        ENGINE_ASSIGN_OR_RETURN(s, entry.NumbersValue(*stars, "stars", 3, 3, 0, spec.levelTime, rule));
        if (!std::is_sorted(s.begin(), s.end())) return entry.Fail("\"stars\" " + rule);
        spec.stars = {s[0], s[1], s[2]};
    }
    ENGINE_RETURN_IF_FAILED(ReadRoad(level, spec, entry));
    ENGINE_RETURN_IF_FAILED(ReadLook(level, spec, entry));
    const RoadLine& road = spec.road;

    ENGINE_ASSIGN_OR_RETURN(spec.spawnAt, PositionField(level, "spawn", road, entry));
    ENGINE_ASSIGN_OR_RETURN(spec.finishAt, PositionField(level, "finish", road, entry));
    if (spec.finishAt < spec.spawnAt + layout::kFinishPastSpawn)
        return entry.Fail("the finish must lie at least " + Metres(layout::kFinishPastSpawn) +
                          " past the spawn");
    // On a road of 1000 m the finish may lie at 980 at the latest, which is also what "finish":
    // -20 gives.
    if (spec.finishAt > road.length() - layout::kRoadPastFinish)
        return entry.Fail("the road must go on at least " + Metres(layout::kRoadPastFinish) +
                          " past the finish");
    // Read before anything on the way, because it moves the limit those things are held to: with
    // the finish at 900, end is 875 if the flag is set and 900 if not.
    ENGINE_ASSIGN_OR_RETURN(spec.cutSceneFinish, entry.Flag(level, "cutSceneFinish", false));
    // everything on the way lies before the cut-scene's volume, which ends the drive
    const float end = spec.finishAt - (spec.cutSceneFinish ? layout::kCutSceneZoneBeforeFinish : 0);

    ENGINE_ASSIGN_OR_RETURN(spec.fuelStations, Positions(level, "fuelStations", road, entry));
    if (!spec.fuelStations.empty() && FuelStationsOff(levelNo))
        return entry.Fail(
            "this level's fuel stations are switched off throughout, so \"fuelStations\" must list none");
    // Both limits are themselves excluded: with the spawn at 50 and end at 900, a station must lie
    // past 60 and before 890.
    for (size_t i = 0; i < spec.fuelStations.size(); ++i)
        if (spec.fuelStations[i] <= spec.spawnAt + 10 || spec.fuelStations[i] >= end - 10)
            return entry.Fail("fuelStations[" + std::to_string(i) +
                              "] must lie between the spawn and the finish");

    ENGINE_ASSIGN_OR_RETURN(spec.tollGates, Positions(level, "tollGates", road, entry));
    for (size_t i = 0; i < spec.tollGates.size(); ++i) {
        const float s = spec.tollGates[i];
        // Keeps the gate's whole volume, and 5 m more, between the spawn and end. With the spawn
        // at 50 and end at 900, a gate may stand from 85 to 887.
        if (s < spec.spawnAt + layout::kTollVolumeBefore + 5 || s > end - layout::kTollVolumeAfter - 5)
            return entry.Fail("tollGates[" + std::to_string(i) + "] must lie at least " +
                              Metres(layout::kTollVolumeBefore + 5) +
                              " past the spawn and before the finish");
        // Comes to 48 m: 8 m of volume past one gate, 30 m before the next, and 10 m left free
        // between the two.
        const float gap = layout::kTollVolumeBefore + layout::kTollVolumeAfter + 10;
        if (i > 0 && s - spec.tollGates[i - 1] < gap)
            return entry.Fail("tollGates[" + std::to_string(i) + "] is " + Metres(s - spec.tollGates[i - 1]) +
                              " from the gate before it: their volumes would overlap (at least " +
                              Metres(gap) + " apart)");
    }

    ENGINE_RETURN_IF_FAILED(ReadWater(level, spec, end, entry));
    ENGINE_ASSIGN_OR_RETURN(spec.waterHazard, entry.Flag(level, "waterHazard", false));
    if (spec.waterHazard && spec.water.empty())
        return entry.Fail("\"waterHazard\" is for a level with bridges over \"water\"");

    if (const json* props = entry.Optional(level, "props")) {
        if (!props->is_array()) return entry.Fail("\"props\" must be a list");
        if (props->size() > kMostProps)
            return entry.Fail("\"props\" lists " + std::to_string(props->size()) + " props, at most " +
                              std::to_string(kMostProps));
        float lined = 0;
        for (size_t i = 0; i < props->size(); ++i) {
            PropSpec prop;
            ENGINE_ASSIGN_OR_RETURN(
                prop, ReadProp((*props)[i], road, entry.Within(": props[" + std::to_string(i) + "]")));
            if (prop.kind == PropSpec::Kind::Town || prop.kind == PropSpec::Kind::Trees)
                lined += prop.to - prop.from;
            spec.props.push_back(prop);
        }
        // A limit on the sum, which no single prop can show: three towns that each line the whole
        // of a 20000 m road come to 60000 m and are refused.
        if (lined > kMostLined)
            return entry.Fail("the towns and trees line " + Metres(lined) +
                              " of road in all, more than the " + Metres(kMostLined) + " a level may have");
    }
    return spec;
}

}  // namespace

// Works on text already in memory; fileName serves only to word errors. Faults of the file as a
// whole go through top, those of one level through that level's own Entry.
Result<std::vector<LevelSpec>> ParseLevelCatalogue(const std::string& text, const std::string& fileName) {
    json doc;
    ENGINE_ASSIGN_OR_RETURN(doc, content::Parse(text, fileName));
    const Entry top(fileName, "top level");
    if (!doc.is_object()) return top.Fail("expected an object with a \"levels\" list");
    auto list = doc.find("levels");
    if (list == doc.end() || !list->is_array()) return top.Fail("expected a \"levels\" list");
    // The count must match exactly, so a change to kLevelCount and a change to the file have to go
    // together.
    if (list->size() != size_t(kLevelCount))
        return top.Fail("\"levels\" lists " + std::to_string(list->size()) + " levels, the game has " +
                        std::to_string(kLevelCount));

    std::vector<LevelSpec> levels;
    std::set<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& item = (*list)[i];
        const Entry entry(fileName, content::Where("levels", i, item));
        LevelSpec spec;
        ENGINE_ASSIGN_OR_RETURN(spec, ReadLevel(item, int(i), entry));
        // insert reports false when the name is already there. The set keeps its own copy, so
        // moving the spec into the list on the next line leaves the set's names intact.
        if (!names.insert(spec.name).second) return entry.Fail("another level has the same name");
        levels.push_back(std::move(spec));
    }
    return levels;
}

// The path also serves as the file name in error messages.
Result<std::vector<LevelSpec>> LoadLevelCatalogue(const std::string& path) {
    std::string text;
    ENGINE_ASSIGN_OR_RETURN(text, content::Read(path));
    return ParseLevelCatalogue(text, path);
}

}  // namespace game
