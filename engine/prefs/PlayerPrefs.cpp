/*
 * Gives game code typed access to a shared key-value store and finds the current World's instance,
 * creating one in memory if needed.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <stdexcept>

#include "engine/prefs/MemoryStore.h"

namespace engine {

PlayerPrefs::PlayerPrefs(std::shared_ptr<KeyValueStore> store) : store_(std::move(store)) {
    // The other methods use store_ unchecked, so a null store has to be stopped here.
    if (!store_) throw std::invalid_argument("PlayerPrefs needs a store");
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    store_->Set(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    if (const auto* v = store_->Find(key))
        if (const auto* s = std::get_if<std::string>(v)) return *s;
    return std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    store_->Set(key, std::string(value));
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    store_->Delete(key);
}

bool PlayerPrefs::HasKey(std::string_view key) const {
    return store_->Find(key) != nullptr;
}

// Slow path of Current(), taken when the services stamp differs from the remembered one.
PlayerPrefs& PlayerPrefs::FindService() {
    World& world = World::Current();
    PlayerPrefs* prefs = world.GetService<PlayerPrefs>();
    if (!prefs) {
        auto made = std::make_shared<PlayerPrefs>(std::make_shared<MemoryStore>());
        world.SetService(made);
        prefs = made.get();
    }
    found_ = prefs;
    // Read after SetService, so the stamp matches the World's services with the new one included.
    foundStamp_ = world.servicesStamp();
    return *prefs;
}

}  // namespace engine
