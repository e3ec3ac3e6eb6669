#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A map of text keys to 32-bit integers or strings that outlives the run where the platform allows.
// Keys are case-sensitive byte strings. Used from the main thread only.
class KeyValueStore {
public:
    using Value = std::variant<std::int32_t, std::string>;

    virtual ~KeyValueStore() = default;

    virtual std::optional<Value> Get(std::string_view key) const = 0;
    // The value itself, not a copy, or null when absent; valid until the next change.
    virtual const Value* Find(std::string_view key) const = 0;
    // Both return false when the change could not be made permanent and lives in memory only,
    // for this run; reads see it either way.
    virtual bool Set(std::string_view key, Value value) = 0;
    virtual bool Delete(std::string_view key) = 0;
    virtual std::vector<std::string> Keys() const = 0;  // sorted

    // Whether writes reach permanent storage.
    virtual bool persistent() const = 0;

    // Changes made between these reach permanent storage together or not at all, so a crash
    // cannot keep half of them (a price paid without the truck). Nested pairs join the outer one;
    // EndBatch of the outermost returns whether the changes were made permanent.
    virtual void BeginBatch() {}
    virtual bool EndBatch() { return persistent(); }
};

}  // namespace engine
