#include <emscripten.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/prefs/SqliteStore.h"
#include "engine/prefs/WebStore.h"

// clang-format off
// A page's localStorage for Node.js, which has none: items kept for the process, refused with
// the browser's error when a text is longer than `quota`, or all of it refused when `refused`.
EM_JS(void, UsePageStorage, (int quota, int refused), {
    var items = globalThis.roadhaulTestItems || (globalThis.roadhaulTestItems = {});
    var fail = function(name, message) { var e = new Error(message); e.name = name; throw e; };
    var storage = {
        getItem: function(k) { return Object.prototype.hasOwnProperty.call(items, k) ? items[k] : null; },
        setItem: function(k, v) {
            if (String(v).length > quota) fail("QuotaExceededError", "the quota has been exceeded");
            items[k] = String(v);
        },
        removeItem: function(k) { delete items[k]; }
    };
    var get = function() {
        if (refused) fail("SecurityError", "the page may not store data");
        return storage;
    };
    Object.defineProperty(globalThis, "localStorage", {configurable: true, get: get});
});
EM_JS(void, UseNoPageStorage, (), { delete globalThis.localStorage; });
// clang-format on

namespace {

using engine::KeyValueStore;
using engine::WebStore;
using Values = std::map<std::string, KeyValueStore::Value>;

std::string NewFolder() {
    char name[] = "/tmp/webstore-XXXXXX";
    EXPECT_NE(mkdtemp(name), nullptr);
    return name;
}

Values All(const KeyValueStore& store) {
    Values out;
    for (const std::string& key : store.Keys()) out[key] = *store.Get(key);
    return out;
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// Both places the browser's build keeps its text: the page's storage and, under Node.js, a file.
enum class Where { File, Page };

class Storage : public ::testing::TestWithParam<Where> {
protected:
    void SetUp() override {
        if (GetParam() == Where::Page) UsePageStorage(std::numeric_limits<int>::max(), 0);
    }
    void TearDown() override { UseNoPageStorage(); }
};

TEST_P(Storage, ValuesOfBothKindsAndAnyBytesOutliveARestart) {
    const Values values = {
        {"Level", 3},
        {"Coins", std::numeric_limits<std::int32_t>::max()},
        {"Debt", std::numeric_limits<std::int32_t>::min()},
        {"Zero", 0},
        {"Empty", std::string()},
        {"Name", std::string("Truck \"Bob\" \\ the 2nd")},
        {"Unicode", std::string("\u00FCn\u00EF\u20AC\U0001F69A")},
        {"Bytes", std::string("\0nul\xff\xfe", 6)},
        {"Overlong", std::string("\xc0\xaf")},
        {"Surrogate", std::string("\xed\xa0\x80")},
        {std::string("\xff key"), 7},
        {std::string("k\0ey", 4), std::string("v")},
    };
    const std::string folder = NewFolder();
    {
        auto store = WebStore::Open(folder);
        EXPECT_TRUE(store->persistent());
        for (const auto& [key, value] : values) EXPECT_TRUE(store->Set(key, value)) << key;
        EXPECT_TRUE(store->Set("Gone", 1));
        EXPECT_TRUE(store->Delete("Gone"));
    }
    auto again = WebStore::Open(folder);
    EXPECT_EQ(All(*again), values);
    // the file is the page's text under Node.js; in a page no file is made
    EXPECT_EQ(ReadFile(folder + "/progress.json").find("\"Level\": 3") != std::string::npos,
              GetParam() == Where::File);
}

TEST_P(Storage, ABatchIsWrittenAtItsEndAllTogether) {
    const std::string folder = NewFolder();
    auto store = WebStore::Open(folder);
    store->Set("Coins", 10);
    store->BeginBatch();
    store->Set("Coins", 0);
    store->BeginBatch();
    store->Set("Truck1", 1);
    EXPECT_TRUE(store->EndBatch());  // the inner end writes nothing
    EXPECT_EQ(All(*WebStore::Open(folder)), (Values{{"Coins", 10}}));
    EXPECT_TRUE(store->EndBatch());
    EXPECT_EQ(All(*WebStore::Open(folder)), (Values{{"Coins", 0}, {"Truck1", 1}}));
}

INSTANTIATE_TEST_SUITE_P(WebStore, Storage, ::testing::Values(Where::File, Where::Page),
                         [](const auto& info) { return info.param == Where::File ? "File" : "Page"; });

TEST(WebStore, BadStoredDataIsToldAndLeftOutKeyByKey) {
    const struct {
        const char* text;
        Values values;
        const char* told;  // a line of the log
    } cases[] = {
        {"{\"values\": {\"a\": 1, \"b\": 1.5, \"g\": \"ok\"}}",
         {{"a", 1}, {"g", "ok"}},
         "saved progress: \"b\" holds a real number, which is neither a 32-bit integer nor a text; it "
         "reads as no value"},
        {"{\"values\": {\"c\": true, \"d\": null, \"e\": [1], \"f\": 5000000000}}",
         {},
         "saved progress: \"f\" holds the integer 5000000000, which is neither a 32-bit integer nor a "
         "text; it reads "
         "as no value"},
        {"{\"values\": {\"h\": {\"bytes\": \"zz\"}, \"i\": {\"bytes\": \"6869\"}}}",
         {{"i", "hi"}},
         "saved progress: \"h\" holds an object, which is neither a 32-bit integer nor a text; it reads "
         "as no value"},
        {"{\"values\": {\"a\": 1}, \"byteKeys\": {\"xy\": 2, \"ff\": 3}}",
         {{"a", 1}, {"\xff", 3}},
         "saved progress: the key \"xy\" is not in hex; its value is left out"},
        {"{\"values\": {\"a\": 1}, \"byteKeys\": 4}",
         {{"a", 1}},
         "saved progress: \"byteKeys\" is not an object; its values are left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string folder = NewFolder();
        Write(folder + "/progress.json", c.text);
        engine::Debug::Clear();
        auto store = WebStore::Open(folder);
        EXPECT_EQ(All(*store), c.values);
        EXPECT_TRUE(engine::Debug::Contains(c.told));
        EXPECT_TRUE(store->persistent());
    }
}

TEST(WebStore, TextThatIsNoStoreIsMovedAsideAndPlayStartsFromDefaults) {
    for (const char* text : {"not json", "[1, 2]", "{\"values\": 3}", "{\"values\": {\"a\": 1}"}) {
        SCOPED_TRACE(text);
        const std::string folder = NewFolder();
        Write(folder + "/progress.json", text);
        engine::Debug::Clear();
        auto store = WebStore::Open(folder);
        EXPECT_TRUE(store->Keys().empty());
        ASSERT_EQ(engine::Debug::Lines().size(), 1u);
        const std::string line = engine::Debug::Lines()[0];
        EXPECT_TRUE(line.starts_with("saved progress: " + folder + "/progress.json could not be read ("))
            << line;
        EXPECT_NE(line.find("; moved it aside to progress.json.corrupt-"), std::string::npos) << line;
        EXPECT_TRUE(store->Set("a", 2));
        EXPECT_EQ(All(*WebStore::Open(folder)), (Values{{"a", 2}}));
    }
}

TEST(WebStore, FullOrRefusedStorageIsToldOnceAndPlayGoesOnInMemory) {
    const std::string big(400, 'x');
    // a quota the first values fit in and the big ones do not
    UsePageStorage(200, 0);
    engine::Debug::Clear();
    auto full = WebStore::Open("/save");
    EXPECT_TRUE(full->Set("Level", 2));
    EXPECT_FALSE(full->Set("Note", big));
    EXPECT_FALSE(full->Set("Other", big));
    EXPECT_EQ(full->Get("Other"), std::optional<KeyValueStore::Value>(big));
    const std::vector<std::string> told = {
        "saved progress: /save/progress.json takes no more (QuotaExceededError: the "
        "quota has been exceeded); changes are kept in memory and written with the "
        "next change that fits"};
    EXPECT_EQ(engine::Debug::Lines(), told);
    EXPECT_FALSE(full->Delete("Note"));  // still too big, and told already
    EXPECT_EQ(engine::Debug::Lines(), told);
    EXPECT_TRUE(full->Delete("Other"));  // room again: all of it written
    EXPECT_EQ(All(*WebStore::Open("/save")), (Values{{"Level", 2}}));

    UsePageStorage(200, 1);
    engine::Debug::Clear();
    auto refused = WebStore::Open("/save");
    EXPECT_FALSE(refused->persistent());
    EXPECT_FALSE(refused->Set("Level", 3));
    EXPECT_EQ(refused->Get("Level"), std::optional<KeyValueStore::Value>(3));
    EXPECT_EQ(engine::Debug::Lines(),
              std::vector<std::string>{
                  "saved progress: /save/progress.json cannot be read (SecurityError: the page may "
                  "not store data); changes are kept for this run only"});
    UseNoPageStorage();
}

TEST(WebStore, WithoutAFolderValuesLiveInMemory) {
    engine::Debug::Clear();
    auto store = WebStore::Open("");
    EXPECT_FALSE(store->persistent());
    EXPECT_FALSE(store->Set("Level", 4));
    EXPECT_EQ(store->Get("Level"), std::optional<KeyValueStore::Value>(4));
    EXPECT_TRUE(engine::Debug::Contains(
        "saved progress: no data folder is known; changes are kept for this run only"));
}

// A page saves under the game's folder name; Node.js only where it is told to.
TEST(WebStore, TheDefaultFolderIsThePagesOnly) {
    EXPECT_EQ(engine::DefaultDataDir("roadhaul"), "");
    UsePageStorage(200, 0);
    EXPECT_EQ(engine::DefaultDataDir("roadhaul"), "roadhaul");
    UseNoPageStorage();
}

}  // namespace
