/*
 * Feeds level and truck files to the parsers, the content check and the gameplay scene build.
 * GoodLevels and GoodTrucks supply a plain valid pair as JSON; most tests change a few fields of
 * it and compare the parsed values or the exact error. Where whole files are checked, they are
 * written to a temporary folder that ROADHAUL_CONTENT_DIR points at while a ContentDir object
 * lives. The last two tests leave the made-up files: one looks at the shipped levels, the other at
 * the geometry of a rounded road corner.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"
#include "game/level/GameManager.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/LevelCatalogue.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/TruckCatalogue.h"
#include "tests/game/scenes/GamePlayFixture.h"

using nlohmann::json;

namespace {

// A content folder of its own, used by the game while the object lives.
class ContentDir {
public:
    ContentDir() {
        // mkdtemp replaces the six X characters in place, so it needs the string's writable
        // buffer. The name it picks is unique, which keeps parallel runs apart.
        std::string pattern = (std::filesystem::temp_directory_path() / "roadhaul-content-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        // The final 1 overwrites a value that is already set.
        setenv("ROADHAUL_CONTENT_DIR", path_.c_str(), 1);
    }
    ~ContentDir() {
        // Unset before the folder goes, so the variable does not name a removed folder.
        unsetenv("ROADHAUL_CONTENT_DIR");
        std::filesystem::remove_all(path_);
    }
    void Write(const std::string& file, const std::string& text) const {
        // Opening the file empties it, so a second write under the same name replaces the first.
        // The stream closes with the statement, before the content is read.
        std::ofstream(path_ + "/" + file) << text;
    }
    std::string operator/(const std::string& file) const { return path_ + "/" + file; }

private:
    std::string path_;
};

// Named('L', 3) gives "L3", the form in which the error messages quote an entry.
std::string Named(char letter, int i) {
    return std::string(1, letter) + std::to_string(i);
}

// A straight road of `count` points, `apart` metres from each other.
json StraightPoints(int count, double apart) {
    json points = json::array();
    // A point is x, height and z. The first lies at 0, so the road is count - 1 gaps long: 500
    // points 40 m apart make 19960 m.
    for (int i = 0; i < count; ++i) points.push_back({0, 0, i * apart});
    return points;
}

// `count` copies of one entry.
json Many(int count, const json& one) {
    json list = json::array();
    for (int i = 0; i < count; ++i) list.push_back(one);
    return list;
}

// Places from `first`, `apart` metres from each other.
json Places(int count, double first, double apart) {
    json list = json::array();
    // The first place is included: Places(20, 2000, 50) runs from 2000 to 2950.
    for (int i = 0; i < count; ++i) list.push_back(first + i * apart);
    return list;
}

// Fifteen plain levels on a straight 400 m road, and one truck with ten one-box cargo pieces.
json GoodLevels() {
    json levels = json::array();
    // The check wants exactly fifteen levels with different names. A negative finish counts back
    // from the road's end, so -30 on 400 m is 370, which leaves 30 m beyond it where at least 20
    // are required. The spawn at 10 is far more than the required 60 m before it.
    for (int i = 1; i <= 15; ++i)
        levels.push_back({{"name", Named('L', i)},
                          {"time", 90},
                          {"objective", "Go."},
                          {"road", {{"width", 12}, {"points", {{0, 0, 0}, {0, 0, 400}}}}},
                          {"spawn", 10},
                          {"finish", -30}});
    // The JSON library turns a braced list of pairs into an object when each pair begins with a
    // string. This is therefore an object with one field, not a nested list.
    return {{"levels", levels}};
}

json GoodTrucks() {
    json cargo = json::array();
    // Ten is the number of pieces every truck carries; a list of nine is refused.
    for (int i = 1; i <= 10; ++i)
        cargo.push_back(
            {{"name", Named('P', i)},
             {"parts",
              {{{"shape", "box"}, {"at", {0, 0.5, 0}}, {"size", {1, 1, 1}}, {"colour", {1, 1, 1}}}}}});
    // The extra pair of braces round the truck makes "trucks" a list with one object in it.
    // Without them it would be the object itself.
    return {{"trucks",
             {{{"name", "A"},
               {"price", 0},
               {"colour", {1, 0, 0}},
               {"bodySize", {2.5, 1, 8}},
               {"mass", 6000},
               {"engineForce", 24000}}}},
            {"cargo", cargo}};
}

// The tests that expect a failure rest on this one: if the plain files did not load, those errors
// could come from the plain files and not from the change under test.
TEST(Content, TheGoodFilesOfTheseTestsLoad) {
    ContentDir dir;
    dir.Write("levels.json", GoodLevels().dump());
    dir.Write("trucks.json", GoodTrucks().dump());
    const engine::Status content = game::CheckContent();
    EXPECT_TRUE(content) << content.error();
}

// A level's stars: three thresholds of seconds left, from the file or a quarter and half its time.
TEST(Content, StarsAndTopSpeedsAreReadOrTakeTheirDefaults) {
    json levels = GoodLevels();
    // These are edge values that must pass: two equal neighbours, and a last threshold equal to
    // the level's whole time of 90 s.
    levels["levels"][1]["stars"] = {5, 5, 90};
    const auto parsed = game::ParseLevelCatalogue(levels.dump(), "levels.json");
    ASSERT_TRUE(parsed) << parsed.error();
    // A quarter of 90 s is 22.5, which is rounded up to 23, and half is 45. The first threshold
    // defaults to 0.
    EXPECT_EQ((*parsed)[0].stars, (std::array<float, 3>{0, 23, 45}));
    EXPECT_EQ((*parsed)[1].stars, (std::array<float, 3>{5, 5, 90}));
    json trucks = GoodTrucks();
    json fast = trucks["trucks"][0];
    fast["name"] = "B";
    fast["topSpeed"] = 120;
    trucks["trucks"].push_back(fast);
    const auto read = game::ParseTruckCatalogue(trucks.dump(), "trucks.json");
    ASSERT_TRUE(read) << read.error();
    // The first truck gives no topSpeed, so 90 is the default.
    EXPECT_EQ((*read)[0].topSpeed, 90);
    EXPECT_EQ((*read)[1].topSpeed, 120);
}

// A truck's look and a cargo piece's ties, from the file or their defaults.
TEST(Content, TheTrucksLooksAndTheCargoTiesAreReadOrTakeTheirDefaults) {
    json file = GoodTrucks();
    json fancy = file["trucks"][0];
    fancy["name"] = "B";
    fancy["style"] = "longnose";
    fancy["accent"] = {0.2, 0.4, 0.6};
    fancy["stacks"] = 2;
    file["trucks"].push_back(fancy);
    // Pieces 1 to 3 name their ties while piece 0 leaves the field out, so an explicit "none" and
    // an absent field can be compared below.
    file["cargo"][1]["ties"] = "straps";
    file["cargo"][2]["ties"] = "stakes";
    file["cargo"][3]["ties"] = "none";
    const auto trucks = game::ParseTruckCatalogue(file.dump(), "trucks.json");
    ASSERT_TRUE(trucks) << trucks.error();
    // The expected accent comes from a default-built spec and follows a change of that default.
    // The style and the stacks are pinned to fixed values instead.
    const game::TruckSpec plain;
    EXPECT_EQ((*trucks)[0].style, game::TruckStyle::Cabover);
    EXPECT_EQ((*trucks)[0].accent, plain.accent);
    EXPECT_EQ((*trucks)[0].stacks, 1);
    EXPECT_EQ((*trucks)[1].style, game::TruckStyle::Longnose);
    // The file gives three numbers, and the fourth, alpha, is filled in as 1.
    EXPECT_EQ((*trucks)[1].accent, engine::Vec4(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ((*trucks)[1].stacks, 2);
    // The trucks and the cargo share one file, and each parser takes its own list from the same
    // text.
    const auto cargo = game::ParseCargo(file.dump(), "trucks.json");
    ASSERT_TRUE(cargo) << cargo.error();
    using Ties = game::CargoPiece::Ties;
    EXPECT_EQ((*cargo)[0].ties, Ties::None);
    EXPECT_EQ((*cargo)[1].ties, Ties::Straps);
    EXPECT_EQ((*cargo)[2].ties, Ties::Stakes);
    EXPECT_EQ((*cargo)[3].ties, Ties::None);
}

// What a place looks like is read by name, each field with its default when left out.
TEST(Content, APlacesLookIsReadOrTakesItsDefaults) {
    json levels = GoodLevels();
    // Hills of 0 is a given value and must not be taken for a missing one, which would turn it
    // into the default of 8.
    levels["levels"][1].update(
        {{"destination", "truck stop"}, {"timeOfDay", "night"}, {"weather", "fog"}, {"hills", 0}});
    levels["levels"][2].update({{"destination", "sawmill"}, {"timeOfDay", "morning"}, {"weather", "rain"}});
    const auto parsed = game::ParseLevelCatalogue(levels.dump(), "levels.json");
    ASSERT_TRUE(parsed) << parsed.error();
    struct Look {
        game::models::Destination destination;
        game::TimeOfDay time;
        game::Weather weather;
        float hills;
    };
    // Row i belongs to level i. The first level sets none of these fields and shows all the
    // defaults; the third leaves out just the hills.
    const Look want[] = {
        {game::models::Destination::Depot, game::TimeOfDay::Noon, game::Weather::Clear, 8},
        {game::models::Destination::TruckStop, game::TimeOfDay::Night, game::Weather::Fog, 0},
        {game::models::Destination::Sawmill, game::TimeOfDay::Morning, game::Weather::Rain, 8}};
    for (size_t i = 0; i < std::size(want); ++i) {
        const game::LevelSpec& l = (*parsed)[i];
        EXPECT_EQ(l.destination, want[i].destination) << i;
        EXPECT_EQ(l.timeOfDay, want[i].time) << i;
        EXPECT_EQ(l.weather, want[i].weather) << i;
        EXPECT_EQ(l.hills, want[i].hills) << i;
    }
}

// Every count and length the scene build makes objects for, at its bound, still loads.
TEST(Content, ALevelAndATruckAtEveryBoundLoad) {
    ContentDir dir;
    // Both documents are raised to their limits together, so one check covers them side by side.
    json levels = GoodLevels(), trucks = GoodTrucks();
    json& level = levels["levels"][0];
    // Just under the 20000 m a level may have, with the most points allowed.
    level["road"]["points"] = StraightPoints(500, 40);  // 19960 m
    level["fuelStations"] = Places(20, 100, 50);
    // Gates 50 m apart keep clear of the 48 m minimum. They begin at 2000, well after the last
    // station at 1050, and the bridges follow from 4000, because a station on a bridge is refused.
    level["tollGates"] = Places(20, 2000, 50);
    json water = json::array();
    // Each bridge is 10 m long and the next begins 30 m after its end; the last one ends at 4770.
    for (int i = 0; i < 20; ++i) water.push_back({{"from", 4000 + i * 40}, {"to", 4010 + i * 40}});
    level["water"] = water;
    // Signs add to the number of props without lining any road. With 75 of them and 125 rows of
    // trees, each 400 m long, the count and the lined length reach their limits at the same time.
    json props = Many(75, {{"kind", "sign"}, {"at", 100}, {"side", "left"}});
    for (const json& tree : Many(125, {{"kind", "trees"}, {"from", 10000}, {"to", 10400}}))
        props.push_back(tree);
    level["props"] = props;  // 200, lining 50000 m
    const json box = trucks["trucks"][0];
    // Starts at 1 because the first truck is already in the list, so 63 copies make 64.
    for (int i = 1; i < 64; ++i) {
        json truck = box;
        truck["name"] = Named('T', i);
        truck["price"] = 100;
        trucks["trucks"].push_back(truck);
    }
    // Many builds a new list from the old first shape and returns it, so the shape is copied
    // before the list that holds it is replaced.
    trucks["cargo"][0]["parts"] = Many(64, trucks["cargo"][0]["parts"][0]);
    dir.Write("levels.json", levels.dump());
    dir.Write("trucks.json", trucks.dump());
    const engine::Status content = game::CheckContent();
    EXPECT_TRUE(content) << content.error();
}

// Each broken file stops the game with one line: the file, the entry and what is wrong.
TEST(Content, ABrokenFileIsNamedWithItsEntryAndItsProblem) {
    // The path is left out of the expected message because the folder's name changes from row to
    // row; the loop puts it in front.
    struct Case {
        std::string file;  // the one broken
        // May be null, in rows where the text stands in for the whole file.
        std::function<void(json&)> breakIt;
        std::string message;    // after "<path of the file>: "
        std::string text = {};  // instead of the broken json
    };
    // level(i) does not hold a level: it returns a function that finds level i in the document
    // passed to it. The declared json& return type matters, since a deduced one would hand back a
    // copy and the edits would be lost.
    auto level = [](int i) { return [i](json& d) -> json& { return d["levels"][size_t(i)]; }; };
    auto l0 = level(0);
    // Messages are compared whole, so a row fixes the entry and the problem named as well as the
    // refusal. The numbers follow from the plain level with its 400 m road, spawn at 10 and finish
    // at 370: a spawn at 330 leaves 40 m to the finish where 60 are needed. The cut-off text in
    // the first row is twelve bytes long, hence byte 13.
    const std::vector<Case> cases = {
        {"levels.json", nullptr, "not valid JSON at byte 13", "{\"levels\": ["},
        {"levels.json", [](json& d) { d = json::array(); },
         "top level: expected an object with a \"levels\" list"},
        {"levels.json", [](json& d) { d["levels"].erase(14); },
         "top level: \"levels\" lists 14 levels, the game has 15"},
        {"levels.json", [&](json& d) { level(2)(d).erase("finish"); },
         "levels[2] (\"L3\"): \"finish\" is missing"},
        {"levels.json", [&](json& d) { l0(d)["finish"] = 500; },
         "levels[0] (\"L1\"): \"finish\" lies off the road, which is 400 m long"},
        {"levels.json", [&](json& d) { l0(d)["finish"] = -5; },
         "levels[0] (\"L1\"): the road must go on at least 20 m past the finish"},
        {"levels.json", [&](json& d) { l0(d)["spawn"] = 330; },
         "levels[0] (\"L1\"): the finish must lie at least 60 m past the spawn"},
        {"levels.json",
         [&](json& d) {
             l0(d)["road"]["points"] = {{0, 0, 0}};
         },
         "levels[0] (\"L1\"): road: \"points\" must list at least 2 points of 3 numbers (x, height, z in "
         "metres)"},
        {"levels.json",
         [&](json& d) {
             l0(d)["road"]["points"] = {{0, 0, 0}, {0, 0, 0.5}, {0, 0, 400}};
         },
         "levels[0] (\"L1\"): road: point 1 lies within 1 m of point 0"},
        {"levels.json",
         [&](json& d) {
             // 30 m up over 100 m of ground is a climb of 30%, twice the limit.
             l0(d)["road"]["points"] = {{0, 0, 0}, {0, 30, 100}, {0, 30, 400}};
         },
         "levels[0] (\"L1\"): road: the climb from point 0 to point 1 is steeper than 15%"},
        {"levels.json",
         [&](json& d) {
             // From 300 m out, the last point leads almost straight back to the start, a turn of
             // about 178 degrees.
             l0(d)["road"]["points"] = {{0, 0, 0}, {0, 0, 300}, {10, 0, 0}};
         },
         "levels[0] (\"L1\"): road: the road turns back on itself at point 1"},
        // the bounds of what the scene build makes objects for
        {"levels.json", [&](json& d) { l0(d)["road"]["points"] = StraightPoints(501, 2); },
         "levels[0] (\"L1\"): road: \"points\" lists 501 points, at most 500"},
        {"levels.json", [&](json& d) { l0(d)["road"]["points"] = StraightPoints(2, 30000); },
         "levels[0] (\"L1\"): road: the road is 30000 m long, more than the 20000 m a level may have"},
        {"levels.json", [&](json& d) { l0(d)["fuelStations"] = Places(21, 30, 10); },
         "levels[0] (\"L1\"): \"fuelStations\" lists 21 places, at most 20"},
        {"levels.json", [&](json& d) { l0(d)["tollGates"] = Places(21, 50, 1); },
         "levels[0] (\"L1\"): \"tollGates\" lists 21 places, at most 20"},
        {"levels.json",
         [&](json& d) {
             // The entries are identical, so the row also shows that the count is reported ahead
             // of any remark about bridges in the same place.
             l0(d)["water"] = Many(21, {{"from", 150}, {"to", 200}});
         },
         "levels[0] (\"L1\"): \"water\" lists 21 bridges, at most 20"},
        {"levels.json", [&](json& d) { l0(d)["waterHazard"] = "yes"; },
         "levels[0] (\"L1\"): \"waterHazard\" must be true or false"},
        {"levels.json", [&](json& d) { l0(d)["waterHazard"] = true; },
         "levels[0] (\"L1\"): \"waterHazard\" is for a level with bridges over \"water\""},
        {"levels.json",
         [&](json& d) {
             // Signs line no road, so 201 of them break the limit on the count and not the one on
             // the lined length.
             l0(d)["props"] = Many(201, {{"kind", "sign"}, {"at", 100}, {"side", "left"}});
         },
         "levels[0] (\"L1\"): \"props\" lists 201 props, at most 200"},
        {"levels.json",
         [&](json& d) {
             // 200 props are still allowed, but 200 towns of 400 m each add up to 80000 m.
             // Overlapping stretches are counted in full, each on its own.
             l0(d)["props"] = Many(200, {{"kind", "town"}, {"from", 0}, {"to", 400}});
         },
         "levels[0] (\"L1\"): the towns and trees line 80000 m of road in all, more than the 50000 m a level "
         "may "
         "have"},
        {"levels.json", [&](json& d) { l0(d)["road"]["width"] = 3; },
         "levels[0] (\"L1\"): road: \"width\" must be a number from 6 to 30 (metres)"},
        {"levels.json", [&](json& d) { level(3)(d)["fuelStations"] = {200}; },
         "levels[3] (\"L4\"): this level's fuel stations are switched off throughout, so \"fuelStations\" "
         "must "
         "list none"},
        {"levels.json", [&](json& d) { level(7)(d)["fuelStations"] = {200}; },
         "levels[7] (\"L8\"): this level's fuel stations are switched off throughout, so \"fuelStations\" "
         "must "
         "list none"},
        {"levels.json", [&](json& d) { l0(d)["fuelStations"] = {380}; },
         "levels[0] (\"L1\"): fuelStations[0] must lie between the spawn and the finish"},
        {"levels.json",
         [&](json& d) {
             // The finish lies at 370, so a station at 345 comes before it on the road. With
             // cutSceneFinish set it is refused all the same.
             l0(d)["cutSceneFinish"] = true;
             l0(d)["fuelStations"] = {345};
         },
         "levels[0] (\"L1\"): fuelStations[0] must lie between the spawn and the finish"},
        {"levels.json",
         [&](json& d) {
             l0(d)["tollGates"] = {100, 120};
         },
         "levels[0] (\"L1\"): tollGates[1] is 20 m from the gate before it: their volumes would overlap (at "
         "least "
         "48 m apart)"},
        {"levels.json",
         [&](json& d) {
             // The gates are 100 m apart, which is room enough, so their order alone is at fault.
             l0(d)["tollGates"] = {200, 100};
         },
         "levels[0] (\"L1\"): \"tollGates\" must be listed in road order"},
        {"levels.json",
         [&](json& d) {
             // The station at 200 falls inside the bridge, which runs from 150 to 220. The error
             // is filed under the bridge, not under the station.
             l0(d)["water"] = {{{"from", 150}, {"to", 220}}};
             l0(d)["fuelStations"] = {200};
         },
         "levels[0] (\"L1\"): water[0]: a fuel station stands on the bridge"},
        {"levels.json",
         [&](json& d) {
             l0(d)["water"] = {{{"from", 150}}};
         },
         "levels[0] (\"L1\"): water[0]: \"to\" is missing"},
        {"levels.json", [&](json& d) { l0(d)["speed"] = 3; }, "levels[0] (\"L1\"): unknown field \"speed\""},
        {"levels.json", [&](json& d) { l0(d)["destination"] = "castle"; },
         "levels[0] (\"L1\"): \"destination\" is \"castle\": it must be \"depot\", \"sawmill\", \"shop\", "
         "\"harbour\", \"port\", \"farm\", \"works\", \"site\" or \"truck stop\""},
        {"levels.json", [&](json& d) { l0(d)["timeOfDay"] = "midnight"; },
         "levels[0] (\"L1\"): \"timeOfDay\" is \"midnight\": it must be \"noon\", \"morning\", \"dusk\" or "
         "\"night\""},
        {"levels.json", [&](json& d) { l0(d)["weather"] = 2; },
         "levels[0] (\"L1\"): \"weather\" is 2: it must be \"clear\", \"rain\" or \"fog\""},
        {"levels.json", [&](json& d) { l0(d)["hills"] = 31; },
         "levels[0] (\"L1\"): \"hills\" must be a number from 0 to 30 (metres)"},
        {"levels.json", [&](json& d) { level(1)(d)["name"] = "L1"; },
         "levels[1] (\"L1\"): another level has the same name"},
        {"levels.json", [&](json& d) { l0(d)["time"] = 0; },
         "levels[0] (\"L1\"): \"time\" must be a number of seconds from 1 to 3600"},
        {"levels.json", [&](json& d) { l0(d)["objective"] = ""; },
         "levels[0] (\"L1\"): \"objective\" must be a non-empty text"},
        {"levels.json",
         [&](json& d) {
             l0(d)["props"] = {{{"kind", "volcano"}, {"at", 100}, {"side", "left"}}};
         },
         "levels[0] (\"L1\"): props[0]: \"kind\" must be \"sign\", \"lake\", \"town\" or \"trees\""},
        {"levels.json",
         [&](json& d) {
             // 91 is one second more than the level's time of 90.
             l0(d)["stars"] = {0, 30, 91};
         },
         "levels[0] (\"L1\"): \"stars\" must be 3 numbers of seconds left, from 0 to the level's \"time\", "
         "each at least the one before"},
        {"levels.json",
         [&](json& d) {
             l0(d)["stars"] = {-1, 30, 45};
         },
         "levels[0] (\"L1\"): \"stars\" must be 3 numbers of seconds left, from 0 to the level's \"time\", "
         "each at least the one before"},
        {"levels.json",
         [&](json& d) {
             // The values lie within the time but fall from 45 to 30. Equal neighbours are
             // accepted; a drop is not.
             l0(d)["stars"] = {0, 45, 30};
         },
         "levels[0] (\"L1\"): \"stars\" must be 3 numbers of seconds left, from 0 to the level's \"time\", "
         "each at least the one before"},
        {"levels.json",
         [&](json& d) {
             // Two values in rising order and within range, so what is wrong is their number.
             l0(d)["stars"] = {10, 20};
         },
         "levels[0] (\"L1\"): \"stars\" must be 3 numbers of seconds left, from 0 to the level's \"time\", "
         "each at least the one before"},
        {"trucks.json", [](json& d) { d["trucks"][0]["topSpeed"] = 250; },
         "trucks[0] (\"A\"): \"topSpeed\" must be a number from 30 to 200 (km/h)"},
        {"trucks.json", [](json& d) { d["trucks"][0]["style"] = "bus"; },
         "trucks[0] (\"A\"): \"style\" must be \"cabover\" or \"longnose\""},
        {"trucks.json",
         [](json& d) {
             // One channel above 1 is enough to refuse the whole colour.
             d["trucks"][0]["accent"] = {1, 2, 0};
         },
         "trucks[0] (\"A\"): \"accent\" must be 3 or 4 numbers from 0 to 1 (red, green, blue[, alpha])"},
        {"trucks.json", [](json& d) { d["trucks"][0]["stacks"] = 3; },
         "trucks[0] (\"A\"): \"stacks\" must be a whole number from 0 to 2"},
        {"trucks.json", [](json& d) { d["cargo"][2]["ties"] = "rope"; },
         "cargo[2] (\"P3\"): \"ties\" must be \"straps\", \"stakes\" or \"none\""},
        {"trucks.json", [](json& d) { d.erase("cargo"); },
         "top level: \"cargo\" is missing: every truck carries 10 cargo pieces (children 3 to 12)"},
        {"trucks.json", [](json& d) { d["cargo"].erase(9); },
         "top level: \"cargo\" lists 9 pieces, every truck carries 10 (children 3 to 12)"},
        {"trucks.json", [](json& d) { d["cargo"][4].erase("parts"); },
         "cargo[4] (\"P5\"): \"parts\" is missing"},
        {"trucks.json", [](json& d) { d["cargo"][4]["parts"] = json::array(); },
         "cargo[4] (\"P5\"): \"parts\" must list at least one shape"},
        {"trucks.json", [](json& d) { d["cargo"][0]["parts"][0]["shape"] = "cone"; },
         "cargo[0] (\"P1\"): parts[0]: \"shape\" must be \"box\", \"cylinder\" or \"sphere\""},
        {"trucks.json",
         [](json& d) {
             // A cylinder is sized by diameter and length, so the three numbers that suit a box do
             // not fit once the shape changes.
             d["cargo"][0]["parts"][0]["shape"] = "cylinder";
             d["cargo"][0]["parts"][0]["size"] = {1, 1, 1};
         },
         "cargo[0] (\"P1\"): parts[0]: \"size\" of a cylinder must be 2 numbers above 0 (diameter, length)"},
        {"trucks.json", [](json& d) { d["cargo"][0]["parts"][0]["axis"] = "z"; },
         "cargo[0] (\"P1\"): parts[0]: \"axis\" is for cylinders only"},
        {"trucks.json", [](json& d) { d["cargo"][1]["name"] = "P1"; },
         "cargo[1] (\"P1\"): another cargo piece has the same name"},
        {"trucks.json",
         [](json& d) {
             // 64 copies join the truck already there and make 65, one over the limit.
             for (int i = 1; i < 65; ++i) {
                 json truck = d["trucks"][0];
                 truck["name"] = Named('T', i);
                 truck["price"] = 100;
                 d["trucks"].push_back(truck);
             }
         },
         "top level: \"trucks\" lists 65 trucks, at most 64"},
        {"trucks.json", [](json& d) { d["cargo"][0]["parts"] = Many(65, d["cargo"][0]["parts"][0]); },
         "cargo[0] (\"P1\"): \"parts\" lists 65 shapes, at most 64"},
        {"trucks.json", [](json& d) { d["trucks"][0]["price"] = 5; },
         "trucks[0] (\"A\"): the first truck is always owned, so its \"price\" must be 0"},
    };
    for (const Case& c : cases) {
        // The folder and both documents are made anew for each row, so the damage done by one row
        // does not reach the next.
        ContentDir dir;
        json levels = GoodLevels(), trucks = GoodTrucks();
        // The row's function gets the document its file name selects, while the other document
        // stays good.
        if (c.breakIt) c.breakIt(c.file == "levels.json" ? levels : trucks);
        // The replacement text is used for levels.json alone; trucks.json is always written from
        // its document.
        dir.Write("levels.json", c.file == "levels.json" && !c.text.empty() ? c.text : levels.dump());
        dir.Write("trucks.json", trucks.dump());
        const engine::Status content = game::CheckContent();
        // The check must have failed before error() is read below, so a file that loads by mistake
        // ends the test here and its row is named by the message.
        ASSERT_FALSE(content) << c.message;
        EXPECT_EQ(content.error(), (dir / c.file) + ": " + c.message);
    }
}

TEST(Content, AMissingFileIsNamed) {
    ContentDir dir;
    // Just the trucks are written, so the missing file must be reported as levels.json.
    dir.Write("trucks.json", GoodTrucks().dump());
    const engine::Status content = game::CheckContent();
    ASSERT_FALSE(content);
    EXPECT_EQ(content.error(), (dir / "levels.json") + ": cannot be read");
}

// The scene is built from checked content only: a broken file leaves it empty, with one line.
TEST(Content, ABrokenFileLeavesTheGameplaySceneUnbuiltWithOneLogLine) {
    ContentDir dir;
    json levels = GoodLevels();
    levels["levels"][6].erase("finish");
    dir.Write("levels.json", levels.dump());
    dir.Write("trucks.json", GoodTrucks().dump());
    engine::testing::TestWorld t;
    // The scene is registered with a build function that runs when it is loaded, so the failure
    // arises during LoadSceneNow and reaches the log with the scene's name in front.
    t->RegisterScene({"Game Play", [](engine::World& w) { game::BuildGamePlay(w); }});
    t->LoadSceneNow(0);
    // The extra frames would bring out objects or log lines that arrive late.
    t.Frame(3);
    EXPECT_TRUE(t->Roots().empty());
    EXPECT_EQ(t.Log(), std::vector<std::string>{"scene Game Play failed to build: " + (dir / "levels.json") +
                                                ": levels[6] (\"L7\"): \"finish\" is missing"});
}

// The shipped levels differ from each other and between them hold every kind of road.
TEST(Content, TheShippedLevelsAreFifteenDifferentRoads) {
    const auto& levels = scenes_test::Shipped().levels;
    ASSERT_EQ(levels.size(), 15u);
    // Each road is stored as the flat list of its corner coordinates. A set drops equal entries,
    // so fifteen left at the end means that no two levels have the same corners.
    std::set<std::vector<float>> roads;
    int hills = 0, bridges = 0, towns = 0, cutScenes = 0, bends = 0, tolls = 0;
    for (const game::LevelSpec& l : levels) {
        std::vector<float> key;
        // The starting values lie far outside any real height, so the first corner replaces both.
        float low = 1e9f, high = -1e9f;
        for (const engine::Vec3& p : l.corners) {
            key.insert(key.end(), {p.x, p.y, p.z});
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        roads.insert(key);
        // A comparison adds 1 or 0, so this counts the levels whose corners differ by more than 10
        // m in height. The counters below work the same way.
        hills += high - low > 10;
        bridges += !l.water.empty();
        cutScenes += l.cutSceneFinish;
        tolls += !l.tollGates.empty();
        // Half a degree per metre is a curve with a radius of about 115 m; tighter ones count as
        // bends.
        bends += l.road.SharpestBend(0, l.road.length()) > 0.5f;  // degrees per metre
        // This counts towns and not levels, so three towns along one road would satisfy the check
        // below.
        for (const game::PropSpec& p : l.props) towns += p.kind == game::PropSpec::Kind::Town;
        EXPECT_NE(l.objective.find(" in "), std::string::npos) << l.name << ": says how long";
    }
    EXPECT_EQ(roads.size(), 15u);
    EXPECT_GE(hills, 3);
    EXPECT_GE(bridges, 3);
    EXPECT_GE(towns, 3);
    EXPECT_GE(cutScenes, 3);
    EXPECT_GE(tolls, 3);
    EXPECT_GE(bends, 3);
    // Indexes 3 and 7 are the fourth and eighth levels, where fuel stations are switched off
    // throughout and a listed one is refused.
    EXPECT_TRUE(levels[3].fuelStations.empty());
    EXPECT_TRUE(levels[7].fuelStations.empty());
}

TEST(RoadLine, ARightAngleIsRoundedToTheBendRadius) {
    // The road runs 100 m along z, turns at a right angle and runs 100 m along x while climbing 2
    // m.
    const std::vector<engine::Vec3> corners{{0, 0, 0}, {0, 0, 100}, {100, 2, 100}};
    // For a right angle, an arc of radius 30 leaves each leg 30 m from the corner, here at z = 70
    // and x = 30. That puts its centre at (30, 70) on the ground.
    const game::RoadLine road(game::RoundCorners(corners, 30));
    // Rounding may replace the corner in the middle, but both ends of the road have to stay where
    // they were.
    EXPECT_EQ(road.points().front(), corners.front());
    EXPECT_EQ(road.points().back(), corners.back());
    // the arc's centre is 30 m inside the corner; every arc point lies on the circle
    const engine::Vec3 centre{30, 0, 70};
    for (const engine::Vec3& p : road.points()) {
        // Picks the points inside the arc, past z = 70 and before x = 30. The margin of 0.01
        // leaves out the arc's ends, which rounding may put on either side.
        if (p.z > 70.01f && p.x < 29.99f) {
            // The height is set to 0 because the road climbs here, while the circle is measured on
            // the ground.
            EXPECT_NEAR(glm::length(engine::Vec3(p.x, 0, p.z) - centre), 30, 0.05f);
        }
    }
    // The two legs lose 30 m each, and a quarter circle of about 47.1 m takes their place: 200 -
    // 60 + 47.1 is about 187.1. The tolerance leaves room for the climb and for an arc made of
    // short straight pieces.
    EXPECT_NEAR(road.length(), 200 - 2 * 30 + glm::half_pi<float>() * 30, 0.5f);
    EXPECT_NEAR(road.PointAt(road.length()).y, 2, 1e-4f);
    // The point lies 5 m beside the first leg, which is still straight at z = 50. It therefore
    // projects to 50 m along the road at a distance of 5 m.
    EXPECT_NEAR(road.Project({5, 0, 50}), 50, 1e-3f);
    EXPECT_NEAR(road.DistanceTo({5, 0, 50}), 5, 1e-3f);
}

}  // namespace
