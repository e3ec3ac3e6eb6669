#include "engine/prefs/WebStore.h"

#include "engine/prefs/MemoryStore.h"

namespace engine {

// Nothing outlives the page yet: the values live in memory and the store says so.
std::unique_ptr<KeyValueStore> WebStore::Open(const std::string&) {
    return std::make_unique<MemoryStore>();
}

}  // namespace engine
