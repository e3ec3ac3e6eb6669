#include "engine/prefs/PlayerPrefs.h"

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/prefs/MemoryStore.h"

namespace engine {

PlayerPrefs::PlayerPrefs(std::shared_ptr<KeyValueStore> store) : store_(std::move(store)) {
    if (!store_) throw std::invalid_argument("PlayerPrefs needs a store");
}

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto v = store_->Get(key);
    if (v)
        if (const auto* i = std::get_if<std::int32_t>(&*v)) return *i;
    return defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    store_->Set(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    auto v = store_->Get(key);
    if (v)
        if (auto* s = std::get_if<std::string>(&*v)) return std::move(*s);
    return std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    store_->Set(key, std::string(value));
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    store_->Delete(key);
}

bool PlayerPrefs::HasKey(std::string_view key) const {
    return store_->Get(key).has_value();
}

PlayerPrefs& PlayerPrefs::Current() {
    World& world = World::Current();
    if (auto* prefs = world.GetService<PlayerPrefs>()) return *prefs;
    auto prefs = std::make_shared<PlayerPrefs>(std::make_shared<MemoryStore>());
    world.SetService(prefs);
    return *prefs;
}

}  // namespace engine
