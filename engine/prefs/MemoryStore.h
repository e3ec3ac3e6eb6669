#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/prefs/KeyValueStore.h"

namespace engine {

// A store that lives as long as the object: tests, and the in-memory side of SqliteStore.
class MemoryStore final : public KeyValueStore {
public:
    std::optional<Value> Get(std::string_view key) const override;
    bool Set(std::string_view key, Value value) override;
    bool Delete(std::string_view key) override;
    std::vector<std::string> Keys() const override;
    bool persistent() const override { return false; }

    const Value* Find(std::string_view key) const override;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    void Clear() { values_.clear(); }
    size_t size() const { return values_.size(); }

private:
    // Transparent, so lookups by string_view build no string.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> values_;
};

}  // namespace engine
