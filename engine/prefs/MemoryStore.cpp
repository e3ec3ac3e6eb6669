/*
 * Keeps key-value pairs in a hash map, with Find as the one lookup behind Get and Contains.
 */
#include "engine/prefs/MemoryStore.h"

#include <algorithm>

namespace engine {

const KeyValueStore::Value* MemoryStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<KeyValueStore::Value> MemoryStore::Get(std::string_view key) const {
    if (const Value* v = Find(key)) return *v;
    return std::nullopt;
}

bool MemoryStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    // True means nothing failed, not that the value is on disk; persistent() answers that.
    return true;
}

// Deleting an absent key also succeeds.
bool MemoryStore::Delete(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    return true;
}

std::vector<std::string> MemoryStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [k, v] : values_) keys.push_back(k);
    // The hash map has no useful order, and the interface promises sorted keys.
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace engine
