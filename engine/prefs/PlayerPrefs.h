#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/prefs/KeyValueStore.h"

namespace engine {

// The game's view of the saved values: typed reads with defaults, writes that never report errors
// (the store logs them). A key holding the other type reads as the default.
class PlayerPrefs {
public:
    explicit PlayerPrefs(std::shared_ptr<KeyValueStore> store);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const {
        if (const auto* v = store_->Find(key))
            if (const auto* i = std::get_if<std::int32_t>(v)) return *i;
        return defaultValue;
    }
    void SetInt(std::string_view key, std::int32_t value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    bool HasKey(std::string_view key) const;

    KeyValueStore& store() const { return *store_; }

    // Writes that belong together, for as long as it lives: all of them survive a crash or none.
    //   engine::PlayerPrefs::Batch together(engine::Prefs());
    class Batch {
    public:
        explicit Batch(PlayerPrefs& prefs) : store_(prefs.store_) { store_->BeginBatch(); }
        ~Batch() { store_->EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        std::shared_ptr<KeyValueStore> store_;
    };

    // The service of World::Current(); a World without one gets one over a MemoryStore.
    // Throws, as World::Current() does, when no World is running.
    static PlayerPrefs& Current() {
        const World& world = World::Current();
        // game code reads saved values every frame, and a lookup by type costs more than the read
        if (world.servicesStamp() == foundStamp_) return *found_;
        return FindService();
    }

private:
    static PlayerPrefs& FindService();
    // the service last found, and the services stamp of its World then
    static inline PlayerPrefs* found_ = nullptr;
    static inline uint64_t foundStamp_ = 0;

    std::shared_ptr<KeyValueStore> store_;
};

// Shorthand for game code: Prefs().GetInt("Level").
inline PlayerPrefs& Prefs() {
    return PlayerPrefs::Current();
}

}  // namespace engine
