#include "engine/prefs/WebStore.h"

#include <emscripten.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/prefs/SqliteStore.h"

// clang-format off
// ---- the bridge: where the page keeps the text. Each writes its answer into `out` (at most `cap`
// bytes with the terminator) and returns its full length, so a caller whose buffer was short asks
// again. Answers begin with "+" (done, then the text read), "-" (nothing stored) or "!" (the
// storage refused, then why).

EM_JS(int, roadhaul_store_call, (const char* verb, const char* item, const char* text, char* out, int cap), {
    var answer;
    var why = function(e) { return "!" + (e && e.name ? e.name + ": " : "") + (e && e.message ? e.message : String(e)); };
    try {
        var what = UTF8ToString(verb), name = UTF8ToString(item);
        var storage = null;
        if (typeof localStorage !== "undefined") storage = localStorage;
        var node = typeof process === "object" && process.versions && process.versions.node;
        if (what === "where") {
            answer = storage ? "+page" : node ? "+node" : "-";
        } else if (storage) {
            if (what === "read") {
                var got = storage.getItem(name);
                answer = got === null ? "-" : "+" + got;
            } else if (what === "write") {
                storage.setItem(name, UTF8ToString(text));
                answer = "+";
            } else {
                var kept = name + ".corrupt-" + new Date().toISOString().replace(/[-:]/g, "").slice(0, 15);
                storage.setItem(kept, storage.getItem(name) || "");
                storage.removeItem(name);
                answer = "+" + kept;
            }
        } else if (node) {
            var fs = require("fs"), path = require("path");
            if (what === "read") {
                answer = fs.existsSync(name) ? "+" + fs.readFileSync(name, "utf8") : "-";
            } else if (what === "write") {
                fs.mkdirSync(path.dirname(name), {recursive: true, mode: 448});
                var temporary = name + ".new-" + process.pid;
                var fd = fs.openSync(temporary, "w", 384);
                try {
                    fs.writeSync(fd, UTF8ToString(text));
                    fs.fsyncSync(fd);
                } finally {
                    fs.closeSync(fd);
                }
                fs.renameSync(temporary, name);
                answer = "+";
            } else {
                var aside = name + ".corrupt-" + new Date().toISOString().replace(/[-:]/g, "").slice(0, 15);
                fs.renameSync(name, aside);
                answer = "+" + path.basename(aside);
            }
        } else {
            answer = "!this page has no storage";
        }
    } catch (e) {
        answer = why(e);
    }
    stringToUTF8(answer, out, cap);
    return lengthBytesUTF8(answer);
});

// clang-format on

namespace engine {
namespace {

using Json = nlohmann::json;

struct Answer {
    char kind;  // + - !
    std::string text;
};

Answer Call(const char* verb, const std::string& item, const std::string& text = {}) {
    std::string out(256, '\0');
    int size =
        roadhaul_store_call(verb, item.c_str(), text.c_str(), out.data(), static_cast<int>(out.size()));
    if (size >= static_cast<int>(out.size())) {
        out.assign(static_cast<size_t>(size) + 1, '\0');
        size =
            roadhaul_store_call(verb, item.c_str(), text.c_str(), out.data(), static_cast<int>(out.size()));
    }
    out.resize(static_cast<size_t>(std::max(size, 0)));
    if (out.empty()) return {'!', "no answer"};
    return {out[0], out.substr(1)};
}

void LogMemoryOnly(const std::string& why) {
    Debug::Warn("saved progress: " + why + "; changes are kept for this run only");
}

bool Utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        std::uint32_t code = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2) return false;
            code = code << 6 | (d & 0x3F);
        }
        // the shortest form only, and no surrogates: what JSON text can carry
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::optional<std::string> FromHex(const std::string& hex) {
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int byte = 0;
        for (char c : {hex[i], hex[i + 1]}) {
            const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (v < 0) return std::nullopt;
            byte = byte * 16 + v;
        }
        out += static_cast<char>(byte);
    }
    return out;
}

// What a stored value holds that this store never writes, in words; empty when it reads.
std::string Unreadable(const Json& v, std::optional<KeyValueStore::Value>& out) {
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
            return "the integer " + v.dump();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            return "the integer " + std::to_string(n);
        out = static_cast<std::int32_t>(n);
        return {};
    }
    if (v.is_string()) {
        out = v.get<std::string>();
        return {};
    }
    if (v.is_object() && v.size() == 1 && v.contains("bytes") && v["bytes"].is_string())
        if (auto bytes = FromHex(v["bytes"].get<std::string>())) {
            out = std::move(*bytes);
            return {};
        }
    if (v.is_number()) return "a real number";
    if (v.is_boolean()) return "a truth value";
    if (v.is_null()) return "null";
    return v.is_array() ? "a list" : "an object";
}

}  // namespace

// {"values": {"Level": 3, "Name": "Bob", "Odd": {"bytes": "ff00"}}, "byteKeys": {"ff": 1}}: texts
// that are not UTF-8 are written as their bytes in hex, and so are such keys, in "byteKeys".
std::string WebStore::Encode(const MemoryStore& values) {
    Json named = Json::object(), byteKeys = Json::object();
    for (const std::string& key : values.Keys()) {
        const Value& v = *values.Find(key);
        Json value;
        if (const auto* i = std::get_if<std::int32_t>(&v))
            value = *i;
        else if (const auto& s = std::get<std::string>(v); Utf8(s))
            value = s;
        else
            value = Json{{"bytes", Hex(s)}};
        (Utf8(key) ? named[key] : byteKeys[Hex(key)]) = std::move(value);
    }
    Json doc{{"values", std::move(named)}};
    if (!byteKeys.empty()) doc["byteKeys"] = std::move(byteKeys);
    return doc.dump(1);
}

Status WebStore::Decode(const std::string& text, MemoryStore& values) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        return Error{std::string("it is not JSON: ") + e.what()};
    }
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object())
        return Error{"it holds no \"values\" object"};
    for (const char* section : {"values", "byteKeys"}) {
        if (!doc.contains(section)) continue;
        if (!doc[section].is_object()) {
            Debug::Warn(std::string("saved progress: \"") + section +
                        "\" is not an object; its values are left out");
            continue;
        }
        const bool hex = section[0] == 'b';
        for (const auto& [name, v] : doc[section].items()) {
            const std::optional<std::string> key = hex ? FromHex(name) : std::optional<std::string>(name);
            if (!key) {
                Debug::Warn("saved progress: the key \"" + name + "\" is not in hex; its value is left out");
                continue;
            }
            std::optional<Value> value;
            if (const std::string why = Unreadable(v, value); !why.empty())
                Debug::Warn("saved progress: \"" + *key + "\" holds " + why +
                            ", which is neither a 32-bit integer nor a text; it reads as no value");
            else
                values.Set(*key, std::move(*value));
        }
    }
    return Ok();
}

std::unique_ptr<KeyValueStore> WebStore::Open(const std::string& dataDir) {
    std::unique_ptr<WebStore> store(new WebStore());
    try {
        store->Start(dataDir);
    } catch (const std::exception& e) {
        store->item_.clear();
        LogMemoryOnly(std::string("the store could not be opened (") + e.what() + ")");
    }
    return store;
}

void WebStore::Start(const std::string& dataDir) {
    if (dataDir.empty()) return LogMemoryOnly("no data folder is known");
    const std::string item = dataDir.back() == '/' ? dataDir + kFileName : dataDir + "/" + kFileName;
    const Answer read = Call("read", item);
    if (read.kind == '!') return LogMemoryOnly(item + " cannot be read (" + read.text + ")");
    item_ = item;
    if (read.kind == '-') return;
    const Status decoded = Decode(read.text, values_);
    if (decoded) return;
    values_.Clear();
    // the player's progress may still be in there: kept for whoever can mend it
    const std::string damaged = item + " could not be read (" + decoded.error() + ")";
    const Answer aside = Call("aside", item);
    if (aside.kind != '+') {
        item_.clear();
        return LogMemoryOnly(damaged + " nor moved aside (" + aside.text + ")");
    }
    Debug::Warn("saved progress: " + damaged + "; moved it aside" +
                (aside.text.empty() ? "" : " to " + aside.text) + " and started from defaults");
}

bool WebStore::Set(std::string_view key, Value value) {
    values_.Set(key, std::move(value));
    changed_ = true;
    return Save();
}

bool WebStore::Delete(std::string_view key) {
    if (!values_.Contains(key)) return persistent() && !changed_;
    values_.Delete(key);
    changed_ = true;
    return Save();
}

bool WebStore::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return persistent();
    return Save();
}

// Writes every value, so a write that failed is made good by the next one that gets through.
bool WebStore::Save() {
    if (!persistent()) return false;
    if (batchDepth_ > 0) return true;
    if (!changed_) return true;
    const Answer wrote = Call("write", item_, Encode(values_));
    if (wrote.kind == '+') {
        changed_ = false;
        told_ = false;
        return true;
    }
    if (!told_)
        Debug::Warn("saved progress: " + item_ + " takes no more (" + wrote.text +
                    "); changes are kept in memory and written with the next change that fits");
    told_ = true;
    return false;
}

// The browser's build keeps its saves in the page's storage under the game's folder name; under
// Node.js only in a folder it is given, and in memory otherwise.
std::string DefaultDataDir(const std::string& folder) {
    const Answer where = Call("where", folder);
    return where.kind == '+' && where.text == "page" ? folder : std::string();
}

}  // namespace engine
