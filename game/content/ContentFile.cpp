/*
 * Loads JSON text and checks it field by field, reporting faults as error values. Read fetches the
 * text, Parse makes the document, and an Entry then reads the fields of one object in it. Readers
 * of required fields go through Field and return early when it fails, while Flag uses Optional
 * because its field may be absent. An Entry's errors pass through Fail, which puts the file and
 * the entry in front of the problem.
 */
#include "game/content/ContentFile.h"

#include <cmath>
#include <limits>

#include "engine/core/TextFile.h"

namespace game::content {

Error Entry::Fail(const std::string& problem) const {
    return Error{file_ + ": " + where_ + ": " + problem};
}

// The pointer leads into `obj`, so it is good only while that document lives unchanged. A field
// holding JSON null is present and passes here; the typed readers then refuse it for its type.
Result<const json*> Entry::Field(const json& obj, const char* key) const {
    auto it = obj.find(key);
    if (it == obj.end()) return Fail(Quoted(key) + " is missing");
    return &*it;
}

const json* Entry::Optional(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// `obj` must be a JSON object, because key() throws for an array. Stops at the first unknown field
// by sorted name, not by place in the file, since json keeps its keys sorted.
Status Entry::OnlyFields(const json& obj, const std::set<std::string>& known) const {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (!known.count(it.key())) return Fail("unknown field " + Quoted(it.key()));
    return engine::Ok();
}

Result<std::string> Entry::Text(const json& obj, const char* key, bool mayBeEmpty) const {
    const json* v = nullptr;
    ENGINE_ASSIGN_OR_RETURN(v, Field(obj, key));
    if (!v->is_string())
        return Fail(Quoted(key) + (mayBeEmpty ? " must be a text" : " must be a non-empty text"));
    if (!mayBeEmpty && v->get<std::string>().empty()) return Fail(Quoted(key) + " must be a non-empty text");
    return v->get<std::string>();
}

// `low` and `high` must lie within the 32-bit range, since the accepted value is narrowed to that
// at the end.
Result<std::int32_t> Entry::Whole(const json& obj, const char* key, std::int64_t low,
                                  std::int64_t high) const {
    const json* v = nullptr;
    ENGINE_ASSIGN_OR_RETURN(v, Field(obj, key));
    // Stays false for everything but an integer, so 3.0, which the parser stores as a
    // floating-point number, is refused like a text.
    bool fits = false;
    std::int64_t value = 0;
    if (v->is_number_unsigned()) {  // read as such: past the signed range a signed read wraps
        const std::uint64_t u = v->get<std::uint64_t>();
        // Compared with `high` as unsigned first, so the cast to signed only sees values that fit.
        // With a range of 1 to 10, 12 fails the second test and 0 the third.
        fits = high >= 0 && u <= std::uint64_t(high) && std::int64_t(u) >= low;
        value = fits ? std::int64_t(u) : 0;
    } else if (v->is_number_integer()) {
        value = v->get<std::int64_t>();
        fits = value >= low && value <= high;
    }
    if (!fits)
        return Fail(Quoted(key) + " must be a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high));
    return static_cast<std::int32_t>(value);
}

// Both ends of the range are allowed. `rule` is the caller's wording of that range and has to be
// kept in step with `low` and `high`.
Result<double> Entry::NumberValue(const json& v, const std::string& name, double low, double high,
                                  const std::string& rule) const {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < low || v.get<double>() > high)
        return Fail(Quoted(name) + " " + rule);
    return v.get<double>();
}

Result<double> Entry::Number(const json& obj, const char* key, double low, double high,
                             const std::string& rule) const {
    const json* v = nullptr;
    ENGINE_ASSIGN_OR_RETURN(v, Field(obj, key));
    return NumberValue(*v, key, low, high, rule);
}

Result<float> Entry::Positive(const json& obj, const char* key) const {
    const json* v = nullptr;
    ENGINE_ASSIGN_OR_RETURN(v, Field(obj, key));
    if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() <= 0)
        return Fail(Quoted(key) + " must be a number above 0");
    // Tested as a double before narrowing: 1e39 is finite as a double but above the largest float,
    // about 3.4e38.
    if (v->get<double>() > std::numeric_limits<float>::max()) return Fail(Quoted(key) + " is too large");
    return v->get<float>();
}

Result<bool> Entry::Flag(const json& obj, const char* key, bool otherwise) const {
    const json* v = Optional(obj, key);
    if (!v) return otherwise;
    if (!v->is_boolean()) return Fail(Quoted(key) + " must be true or false");
    return v->get<bool>();
}

// A wrong count and a wrong element give the same message, so `rule` has to cover both.
Result<std::vector<float>> Entry::NumbersValue(const json& v, const std::string& name, size_t minCount,
                                               size_t maxCount, double low, double high,
                                               const std::string& rule) const {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return Fail(Quoted(name) + " " + rule);
    std::vector<float> out;
    for (const json& n : v) {
        if (!n.is_number() || !std::isfinite(n.get<double>()) || n.get<double>() < low ||
            n.get<double>() > high)
            return Fail(Quoted(name) + " " + rule);
        out.push_back(n.get<float>());
    }
    return out;
}

Result<std::vector<float>> Entry::Numbers(const json& obj, const char* key, size_t minCount, size_t maxCount,
                                          double low, double high, const std::string& rule) const {
    const json* v = nullptr;
    ENGINE_ASSIGN_OR_RETURN(v, Field(obj, key));
    return NumbersValue(*v, key, minCount, maxCount, low, high, rule);
}

Result<std::string> Read(const std::string& path) {
    auto text = engine::ReadTextFile(path, kMaxFileBytes);
    if (!text) return Error{path + ": " + text.error()};
    return std::move(*text);
}

Result<json> Parse(const std::string& text, const std::string& fileName) {
    // the JSON library reports by exceptions; they end here
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // parse_error derives from json::exception, so it has to be caught first or the byte
        // position would be lost.
        return Error{fileName + ": not valid JSON at byte " + std::to_string(e.byte)};
    } catch (const json::exception&) {  // a number like 1e400
        return Error{fileName + ": not valid JSON (a number out of range)"};
    }
}

std::string Where(const std::string& list, size_t index, const json& item) {
    std::string where = list + "[" + std::to_string(index) + "]";
    if (item.is_object() && item.contains("name") && item["name"].is_string())
        where += " (\"" + item["name"].get<std::string>() + "\")";
    return where;
}

}  // namespace game::content
