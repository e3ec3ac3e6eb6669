#pragma once
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Result.h"

// Reading the content folder's JSON files: every fault is one line naming the file, the entry
// and what is wrong with it, "<file>: <entry>: <problem>".
namespace game::content {

using engine::Error;
using engine::Result;
using engine::Status;
using nlohmann::json;

// One entry of a content file, and the checked reading of its fields.
class Entry {
public:
    Entry(std::string fileName, std::string where) : file_(std::move(fileName)), where_(std::move(where)) {}

    Error Fail(const std::string& problem) const;
    Entry Within(const std::string& more) const { return Entry(file_, where_ + more); }

    Result<const json*> Field(const json& obj, const char* key) const;
    // Null when the field is absent.
    static const json* Optional(const json& obj, const char* key);
    Status OnlyFields(const json& obj, const std::set<std::string>& known) const;

    Result<std::string> Text(const json& obj, const char* key, bool mayBeEmpty = false) const;
    Result<std::int32_t> Whole(const json& obj, const char* key, std::int64_t low, std::int64_t high) const;
    Result<double> NumberValue(const json& v, const std::string& name, double low, double high,
                               const std::string& rule) const;
    Result<double> Number(const json& obj, const char* key, double low, double high,
                          const std::string& rule) const;
    Result<float> Positive(const json& obj, const char* key) const;
    Result<bool> Flag(const json& obj, const char* key, bool otherwise) const;
    Result<std::vector<float>> NumbersValue(const json& v, const std::string& name, size_t minCount,
                                            size_t maxCount, double low, double high,
                                            const std::string& rule) const;
    Result<std::vector<float>> Numbers(const json& obj, const char* key, size_t minCount, size_t maxCount,
                                       double low, double high, const std::string& rule) const;

    static std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

private:
    std::string file_;
    std::string where_;
};

// The largest content file the game reads: hundreds of times what it ships, and still read and
// parsed in a blink.
inline constexpr std::size_t kMaxFileBytes = std::size_t(4) << 20;

// The text of a file; "<path>: cannot be read" when it cannot be, and refused by name when it is
// not a regular file or is larger than kMaxFileBytes.
Result<std::string> Read(const std::string& path);
// The document of a text; `fileName` only names it in errors.
Result<json> Parse(const std::string& text, const std::string& fileName);

// "list[3]", with the entry's name when it has one: "levels[3] (\"Night freight\")".
std::string Where(const std::string& list, size_t index, const json& item);

}  // namespace game::content
