#pragma once
#include <memory>
#include <string>

#include "engine/prefs/KeyValueStore.h"

namespace engine {

// The saved values of the web build, where there is no SQLite.
class WebStore {
public:
    // Never fails: at worst the values live in memory for the run (persistent() false).
    static std::unique_ptr<KeyValueStore> Open(const std::string& dataDir);
};

}  // namespace engine
