#include "game/scenes/LevelCatalogue.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "game/level/GameManager.h"
#include "game/scenes/ContentFile.h"

namespace game {

namespace {

using content::json;
using Entry = content::Entry<LevelCatalogueError>;
using engine::Vec3;

std::string Metres(float m) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f m", m);
    return text;
}

// A place on the road: metres from its start, or from its end when negative.
float Position(const json& v, const std::string& name, const RoadLine& road, const Entry& entry) {
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        entry.Fail(Entry::Quoted(name) +
                   " must be a number of metres along the road (negative: from its end)");
    float s = v.get<float>();
    if (s < 0) s += road.length();
    if (s < 0 || s > road.length())
        entry.Fail(Entry::Quoted(name) + " lies off the road, which is " + Metres(road.length()) + " long");
    return s;
}

std::vector<float> Positions(const json& level, const char* key, const RoadLine& road, const Entry& entry) {
    std::vector<float> out;
    const json* list = entry.Optional(level, key);
    if (!list) return out;
    if (!list->is_array()) entry.Fail(Entry::Quoted(key) + " must be a list of places along the road");
    for (size_t i = 0; i < list->size(); ++i)
        out.push_back(Position((*list)[i], std::string(key) + "[" + std::to_string(i) + "]", road, entry));
    if (!std::is_sorted(out.begin(), out.end()))
        entry.Fail(Entry::Quoted(key) + " must be listed in road order");
    return out;
}

void ReadRoad(const json& level, LevelSpec& spec, const Entry& entry) {
    const json& road = entry.Field(level, "road");
    if (!road.is_object()) entry.Fail("\"road\" must be an object with \"width\" and \"points\"");
    const Entry at = entry.Within(": road");
    at.OnlyFields(road, {"width", "bendRadius", "points"});
    spec.roadWidth = float(at.Number(road, "width", 6, 30, "must be a number from 6 to 30 (metres)"));
    if (const json* r = at.Optional(road, "bendRadius"))
        spec.bendRadius =
            float(at.NumberValue(*r, "bendRadius", 0, 500, "must be a number from 0 to 500 (metres)"));
    const json& points = at.Field(road, "points");
    const std::string rule = "must list at least 2 points of 3 numbers (x, height, z in metres)";
    if (!points.is_array() || points.size() < 2) at.Fail("\"points\" " + rule);
    for (const json& p : points) {
        const auto xyz = at.NumbersValue(p, "points", 3, 3, -1e5, 1e5, rule);
        spec.corners.push_back({xyz[0], xyz[1], xyz[2]});
    }
    for (size_t i = 1; i < spec.corners.size(); ++i) {
        const Vec3 d = spec.corners[i] - spec.corners[i - 1];
        if (std::hypot(d.x, d.z) < 1)
            at.Fail("point " + std::to_string(i) + " lies within 1 m of point " + std::to_string(i - 1));
        if (std::fabs(d.y) > 0.15f * std::hypot(d.x, d.z))
            at.Fail("the climb from point " + std::to_string(i - 1) + " to point " + std::to_string(i) +
                    " is steeper than 15%");
    }
    for (size_t i = 1; i + 1 < spec.corners.size(); ++i)
        if (CornerTurnDegrees(spec.corners[i - 1], spec.corners[i], spec.corners[i + 1]) > 150)
            at.Fail("the road turns back on itself at point " + std::to_string(i));
    spec.road = RoadLine(RoundCorners(spec.corners, spec.bendRadius));
}

PropSpec ReadProp(const json& prop, const RoadLine& road, const Entry& entry) {
    if (!prop.is_object()) entry.Fail("a prop must be an object");
    entry.OnlyFields(prop, {"kind", "at", "from", "to", "side", "size"});
    PropSpec p;
    const std::string kind = entry.Text(prop, "kind");
    if (kind == "sign")
        p.kind = PropSpec::Kind::Sign;
    else if (kind == "lake")
        p.kind = PropSpec::Kind::Lake;
    else if (kind == "town")
        p.kind = PropSpec::Kind::Town;
    else if (kind == "trees")
        p.kind = PropSpec::Kind::Trees;
    else
        entry.Fail("\"kind\" must be \"sign\", \"lake\", \"town\" or \"trees\"");

    const bool stretch = p.kind == PropSpec::Kind::Town || p.kind == PropSpec::Kind::Trees;
    if (stretch) {
        p.from = Position(entry.Field(prop, "from"), "from", road, entry);
        p.to = Position(entry.Field(prop, "to"), "to", road, entry);
        if (p.to <= p.from) entry.Fail("\"to\" must lie past \"from\"");
        if (entry.Optional(prop, "at"))
            entry.Fail("\"at\" is for signs and lakes: a " + kind + " lines \"from\" \"to\"");
    } else {
        p.at = Position(entry.Field(prop, "at"), "at", road, entry);
        if (entry.Optional(prop, "from") || entry.Optional(prop, "to"))
            entry.Fail("\"from\" and \"to\" are for towns and trees: a " + kind + " stands \"at\" a place");
    }
    if (const json* side = entry.Optional(prop, "side")) {
        if (*side != "left" && *side != "right") entry.Fail("\"side\" must be \"left\" or \"right\"");
        p.side = *side == "left" ? -1 : 1;
        p.bothSides = false;
    } else if (!stretch) {
        entry.Fail("\"side\" is missing");
    }
    if (const json* size = entry.Optional(prop, "size")) {
        if (p.kind != PropSpec::Kind::Lake) entry.Fail("\"size\" is for lakes only");
        p.size = float(entry.NumberValue(*size, "size", 10, 400, "must be a number from 10 to 400 (metres)"));
    }
    return p;
}

LevelSpec ReadLevel(const json& level, int levelNo, const Entry& entry) {
    if (!level.is_object()) entry.Fail("a level must be an object");
    entry.OnlyFields(level, {"name", "time", "objective", "road", "spawn", "finish", "cutSceneFinish",
                             "fuelStations", "tollGates", "water", "props"});
    LevelSpec spec;
    spec.name = entry.Text(level, "name");
    spec.levelTime =
        float(entry.Number(level, "time", 1, 3600, "must be a number of seconds from 1 to 3600"));
    spec.objective = entry.Text(level, "objective");
    ReadRoad(level, spec, entry);
    const RoadLine& road = spec.road;

    spec.spawnAt = Position(entry.Field(level, "spawn"), "spawn", road, entry);
    spec.finishAt = Position(entry.Field(level, "finish"), "finish", road, entry);
    if (spec.finishAt < spec.spawnAt + layout::kFinishPastSpawn)
        entry.Fail("the finish must lie at least " + Metres(layout::kFinishPastSpawn) + " past the spawn");
    if (spec.finishAt > road.length() - layout::kRoadPastFinish)
        entry.Fail("the road must go on at least " + Metres(layout::kRoadPastFinish) + " past the finish");
    spec.cutSceneFinish = entry.Flag(level, "cutSceneFinish", false);
    // everything on the way lies before the cut-scene's volume, which ends the drive
    const float end = spec.finishAt - (spec.cutSceneFinish ? layout::kCutSceneZoneBeforeFinish : 0);

    spec.fuelStations = Positions(level, "fuelStations", road, entry);
    if (!spec.fuelStations.empty() && FuelStationsOff(levelNo))
        entry.Fail(
            "this level's fuel stations are switched off throughout, so \"fuelStations\" must list none");
    for (size_t i = 0; i < spec.fuelStations.size(); ++i)
        if (spec.fuelStations[i] <= spec.spawnAt + 10 || spec.fuelStations[i] >= end - 10)
            entry.Fail("fuelStations[" + std::to_string(i) + "] must lie between the spawn and the finish");

    spec.tollGates = Positions(level, "tollGates", road, entry);
    for (size_t i = 0; i < spec.tollGates.size(); ++i) {
        const float s = spec.tollGates[i];
        if (s < spec.spawnAt + layout::kTollVolumeBefore + 5 || s > end - layout::kTollVolumeAfter - 5)
            entry.Fail("tollGates[" + std::to_string(i) + "] must lie at least " +
                       Metres(layout::kTollVolumeBefore + 5) + " past the spawn and before the finish");
        const float gap = layout::kTollVolumeBefore + layout::kTollVolumeAfter + 10;
        if (i > 0 && s - spec.tollGates[i - 1] < gap)
            entry.Fail("tollGates[" + std::to_string(i) + "] is " + Metres(s - spec.tollGates[i - 1]) +
                       " from the gate before it: their volumes would overlap (at least " + Metres(gap) +
                       " apart)");
    }

    if (const json* water = entry.Optional(level, "water")) {
        if (!water->is_array()) entry.Fail("\"water\" must be a list of bridges (\"from\", \"to\")");
        for (size_t i = 0; i < water->size(); ++i) {
            const json& span = (*water)[i];
            const Entry at = entry.Within(": water[" + std::to_string(i) + "]");
            if (!span.is_object()) at.Fail("a bridge must be an object with \"from\" and \"to\"");
            at.OnlyFields(span, {"from", "to"});
            WaterSpan w{Position(at.Field(span, "from"), "from", road, at),
                        Position(at.Field(span, "to"), "to", road, at)};
            if (w.to < w.from + 10 || w.to > w.from + 300) at.Fail("a bridge must be 10 m to 300 m long");
            if (w.from <= spec.spawnAt + 10 || w.to >= end - 10)
                at.Fail("must lie between the spawn and the finish");
            if (!spec.water.empty() && w.from < spec.water.back().to + 20)
                at.Fail("must begin at least 20 m past the bridge before it");
            for (float s : spec.fuelStations)
                if (s > w.from - 10 && s < w.to + 10) at.Fail("a fuel station stands on the bridge");
            for (float s : spec.tollGates)
                if (s > w.from - 10 && s < w.to + 10) at.Fail("a toll gate stands on the bridge");
            spec.water.push_back(w);
        }
    }

    if (const json* props = entry.Optional(level, "props")) {
        if (!props->is_array()) entry.Fail("\"props\" must be a list");
        for (size_t i = 0; i < props->size(); ++i)
            spec.props.push_back(
                ReadProp((*props)[i], road, entry.Within(": props[" + std::to_string(i) + "]")));
    }
    return spec;
}

}  // namespace

std::vector<LevelSpec> ParseLevelCatalogue(const std::string& text, const std::string& fileName) {
    const json doc = content::Parse<LevelCatalogueError>(text, fileName);
    const Entry top(fileName, "top level");
    if (!doc.is_object()) top.Fail("expected an object with a \"levels\" list");
    auto list = doc.find("levels");
    if (list == doc.end() || !list->is_array()) top.Fail("expected a \"levels\" list");
    if (list->size() != size_t(kLevelCount))
        top.Fail("\"levels\" lists " + std::to_string(list->size()) + " levels, the game has " +
                 std::to_string(kLevelCount));

    std::vector<LevelSpec> levels;
    std::set<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& item = (*list)[i];
        const Entry entry(fileName, content::Where("levels", i, item));
        LevelSpec spec = ReadLevel(item, int(i), entry);
        if (!names.insert(spec.name).second) entry.Fail("another level has the same name");
        levels.push_back(std::move(spec));
    }
    return levels;
}

std::vector<LevelSpec> LoadLevelCatalogue(const std::string& path) {
    return ParseLevelCatalogue(content::Read<LevelCatalogueError>(path), path);
}

}  // namespace game
