#pragma once
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/prefs/KeyValueStore.h"
#include "engine/prefs/MemoryStore.h"

namespace engine {

// The browser's saved values: one JSON text in the page's localStorage, under the item
// "<data dir>/progress.json", or under Node.js, which has no localStorage, the file of that name.
// Reads are served from memory; every change is written before Set or Delete returns (in a batch,
// all together at its end). Trouble never reaches the caller: storage that is full or refused is
// told once and play goes on in memory; stored text that is no JSON is kept aside and play starts
// from defaults, and a value of the wrong kind is told and left out, key by key. No data folder:
// memory only. Main thread only.
class WebStore final : public KeyValueStore {
public:
    static constexpr const char* kFileName = "progress.json";

    // Never throws and never fails: at worst the store keeps values in memory (persistent() false).
    static std::unique_ptr<KeyValueStore> Open(const std::string& dataDir);

    std::optional<Value> Get(std::string_view key) const override { return values_.Get(key); }
    const Value* Find(std::string_view key) const override { return values_.Find(key); }
    bool Set(std::string_view key, Value value) override;
    bool Delete(std::string_view key) override;
    std::vector<std::string> Keys() const override { return values_.Keys(); }
    bool persistent() const override { return !item_.empty(); }
    void BeginBatch() override { ++batchDepth_; }
    bool EndBatch() override;

    // The stored text of `values` and back; what it cannot read is told and left out.
    static std::string Encode(const MemoryStore& values);
    static Status Decode(const std::string& text, MemoryStore& values);

private:
    WebStore() = default;
    void Start(const std::string& dataDir);
    bool Save();

    std::string item_;  // empty: memory only
    MemoryStore values_;
    int batchDepth_ = 0;
    bool changed_ = false;  // in a batch, or after a failed write: the text differs from memory
    bool told_ = false;     // the player knows the storage takes no more
};

}  // namespace engine
