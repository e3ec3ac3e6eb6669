/*
 * Loads JSON text and pulls checked values out of it, turning each fault it detects into an
 * exception of the type the caller names. Read fetches the bytes and Parse makes the json value.
 * An Entry then carries the file name and position while its getters look up a field, test it and
 * convert it. The tests run before the conversion, so a fault is reported through Fail with its
 * position and not as the JSON library's own type error.
 */
#pragma once
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Reading the content folder's JSON files: every fault is one line naming the file, the entry
// and what is wrong with it.
namespace game::content {

using nlohmann::json;

// One entry of a content file; `Fail` throws `Error` with "<file>: <where>: <problem>".
template <class Error>
class Entry {
public:
    Entry(std::string fileName, std::string where) : file_(std::move(fileName)), where_(std::move(where)) {}

    // Being noreturn matters to the getters: Field dereferences its iterator straight after the
    // call, which is only valid because a missing key never gets past Fail.
    [[noreturn]] void Fail(const std::string& problem) const {
        throw Error(file_ + ": " + where_ + ": " + problem);
    }

    // The text is joined on with no separator, so the caller brings its own: "levels[3]" with
    // ".road" gives "levels[3].road".
    Entry Within(const std::string& more) const { return Entry(file_, where_ + more); }

    // The reference points into obj, which has to outlive it.
    const json& Field(const json& obj, const char* key) const {
        auto it = obj.find(key);
        if (it == obj.end()) Fail(Quoted(key) + " is missing");
        return *it;
    }
    // Null means the key is absent. A key holding a JSON null still gives a pointer, so Flag
    // refuses it instead of using the default.
    const json* Optional(const json& obj, const char* key) const {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }

    void OnlyFields(const json& obj, const std::set<std::string>& known) const {
        for (auto it = obj.begin(); it != obj.end(); ++it)
            if (!known.count(it.key())) Fail("unknown field " + Quoted(it.key()));
    }

    std::string Text(const json& obj, const char* key) const {
        const json& v = Field(obj, key);
        if (!v.is_string() || v.get<std::string>().empty()) Fail(Quoted(key) + " must be a non-empty text");
        return v.get<std::string>();
    }

    // Both bounds are allowed values. The is_number test comes first because get<double>() throws
    // on a text.
    double NumberValue(const json& v, const std::string& name, double low, double high,
                       const std::string& rule) const {
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < low ||
            v.get<double>() > high)
            Fail(Quoted(name) + " " + rule);
        return v.get<double>();
    }
    double Number(const json& obj, const char* key, double low, double high, const std::string& rule) const {
        return NumberValue(Field(obj, key), key, low, high, rule);
    }

    float Positive(const json& obj, const char* key) const {
        const json& v = Field(obj, key);
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0)
            Fail(Quoted(key) + " must be a number above 0");
        // A value such as 1e39 is finite as a double but does not fit a float.
        if (v.get<double>() > std::numeric_limits<float>::max()) Fail(Quoted(key) + " is too large");
        return v.get<float>();
    }

    bool Flag(const json& obj, const char* key, bool otherwise) const {
        const json* v = Optional(obj, key);
        if (!v) return otherwise;
        if (!v->is_boolean()) Fail(Quoted(key) + " must be true or false");
        return v->get<bool>();
    }

    // A wrong count and a bad element give the same message, so rule should describe both.
    std::vector<float> NumbersValue(const json& v, const std::string& name, size_t minCount, size_t maxCount,
                                    double low, double high, const std::string& rule) const {
        if (!v.is_array() || v.size() < minCount || v.size() > maxCount) Fail(Quoted(name) + " " + rule);
        std::vector<float> out;
        for (const json& n : v) {
            if (!n.is_number() || !std::isfinite(n.get<double>()) || n.get<double>() < low ||
                n.get<double>() > high)
                Fail(Quoted(name) + " " + rule);
            out.push_back(n.get<float>());
        }
        return out;
    }
    std::vector<float> Numbers(const json& obj, const char* key, size_t minCount, size_t maxCount, double low,
                               double high, const std::string& rule) const {
        return NumbersValue(Field(obj, key), key, minCount, maxCount, low, high, rule);
    }

    static std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

private:
    std::string file_;
    std::string where_;
};

template <class Error>
json Parse(const std::string& text, const std::string& fileName) {
    try {
        // parse_error derives from json::exception, so its handler has to stay first or the byte
        // position would be lost.
        return json::parse(text);
    } catch (const json::parse_error& e) {
        throw Error(fileName + ": not valid JSON at byte " + std::to_string(e.byte));
    } catch (const json::exception&) {  // a number like 1e400
        throw Error(fileName + ": not valid JSON (a number out of range)");
    }
}

template <class Error>
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(path + ": cannot be read");
    std::stringstream text;
    // An empty file yields an empty string here, which Parse then rejects as invalid JSON.
    text << in.rdbuf();
    return text.str();
}

// "list[3]", with the entry's name when it has one: "levels[3] (\"Night freight\")".
inline std::string Where(const std::string& list, size_t index, const json& item) {
    std::string where = list + "[" + std::to_string(index) + "]";
    if (item.is_object() && item.contains("name") && item["name"].is_string())
        where += " (\"" + item["name"].get<std::string>() + "\")";
    return where;
}

}  // namespace game::content
