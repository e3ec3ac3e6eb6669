#include "game/scenes/TruckCatalogue.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace game {

namespace {

using nlohmann::json;

class Entry {
public:
    Entry(std::string fileName, std::string where) : file_(std::move(fileName)), where_(std::move(where)) {}

    [[noreturn]] void Fail(const std::string& problem) const {
        throw TruckCatalogueError(file_ + ": " + where_ + ": " + problem);
    }

    const json& Field(const json& truck, const char* key) const {
        auto it = truck.find(key);
        if (it == truck.end()) Fail(std::string("\"") + key + "\" is missing");
        return *it;
    }

    float Positive(const json& truck, const char* key) const {
        const json& v = Field(truck, key);
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0)
            Fail(std::string("\"") + key + "\" must be a number above 0");
        if (v.get<double>() > std::numeric_limits<float>::max()) Fail(std::string("\"") + key + "\" is too large");
        return v.get<float>();
    }

    std::vector<float> Numbers(const json& truck, const char* key, size_t minCount, size_t maxCount,
                               double low, double high, const std::string& rule) const {
        const json& v = Field(truck, key);
        if (!v.is_array() || v.size() < minCount || v.size() > maxCount)
            Fail(std::string("\"") + key + "\" " + rule);
        std::vector<float> out;
        for (const json& n : v) {
            if (!n.is_number() || !std::isfinite(n.get<double>()) || n.get<double>() < low ||
                n.get<double>() > high)
                Fail(std::string("\"") + key + "\" " + rule);
            out.push_back(n.get<float>());
        }
        return out;
    }

private:
    std::string file_;
    std::string where_;
};

const std::set<std::string> kFields = {"name", "price", "colour", "bodySize", "mass", "engineForce"};

TruckSpec ReadTruck(const json& truck, const Entry& entry) {
    if (!truck.is_object()) entry.Fail("a truck must be an object");
    for (auto it = truck.begin(); it != truck.end(); ++it)
        if (!kFields.count(it.key())) entry.Fail("unknown field \"" + it.key() + "\"");

    TruckSpec spec;
    const json& name = entry.Field(truck, "name");
    if (!name.is_string() || name.get<std::string>().empty()) entry.Fail("\"name\" must be a non-empty text");
    spec.name = name.get<std::string>();

    const json& price = entry.Field(truck, "price");
    if (!price.is_number_integer() || price.get<long long>() < 0 ||
        price.get<long long>() > std::numeric_limits<int>::max())
        entry.Fail("\"price\" must be a whole number from 0 to 2147483647");
    spec.price = price.get<int>();

    const auto colour = entry.Numbers(truck, "colour", 3, 4, 0, 1,
                                      "must be 3 or 4 numbers from 0 to 1 (red, green, blue[, alpha])");
    spec.colour = {colour[0], colour[1], colour[2], colour.size() == 4 ? colour[3] : 1.0f};

    const auto size = entry.Numbers(truck, "bodySize", 3, 3, std::numeric_limits<float>::min(), 1e3,
                                    "must be 3 numbers above 0 (width, height, length in metres)");
    spec.bodySize = {size[0], size[1], size[2]};

    spec.mass = entry.Positive(truck, "mass");
    spec.engineForce = entry.Positive(truck, "engineForce");
    return spec;
}

}  // namespace

std::vector<TruckSpec> ParseTruckCatalogue(const std::string& text, const std::string& fileName) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw TruckCatalogueError(fileName + ": not valid JSON at byte " + std::to_string(e.byte));
    } catch (const json::exception&) {  // a number like 1e400
        throw TruckCatalogueError(fileName + ": not valid JSON (a number out of range)");
    }
    const Entry top(fileName, "top level");
    if (!doc.is_object()) top.Fail("expected an object with a \"trucks\" list");
    auto list = doc.find("trucks");
    if (list == doc.end() || !list->is_array()) top.Fail("expected a \"trucks\" list");
    if (list->empty()) top.Fail("\"trucks\" lists no truck");

    std::vector<TruckSpec> trucks;
    std::set<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        std::string where = "trucks[" + std::to_string(i) + "]";
        const json& item = (*list)[i];
        if (item.is_object() && item.contains("name") && item["name"].is_string())
            where += " (\"" + item["name"].get<std::string>() + "\")";
        const Entry entry(fileName, where);
        TruckSpec spec = ReadTruck(item, entry);
        if (!names.insert(spec.name).second) entry.Fail("another truck has the same name");
        if (i == 0 && spec.price != 0)
            entry.Fail("the first truck is always owned, so its \"price\" must be 0");
        trucks.push_back(std::move(spec));
    }
    return trucks;
}

std::vector<TruckSpec> LoadTruckCatalogue(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TruckCatalogueError(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return ParseTruckCatalogue(text.str(), path);
}

std::string ContentPath(const std::string& file) {
    const char* dir = std::getenv("ROADHAUL_CONTENT_DIR");
    std::string base = dir && *dir ? dir : ROADHAUL_CONTENT_DIR;
    return base + "/" + file;
}

}  // namespace game
