/*
 * Checks that the store opens on an empty and on a nonexistent folder name, keeps ints and strings
 * apart by key, and can back PlayerPrefs.
 */
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/WebStore.h"

// The web build's store serves the game's prefs whatever the folder given.
namespace {

TEST(WebStore, KeepsValuesOfBothTypesForTheRun) {
    for (const char* dir : {"", "/nonexistent/folder"}) {
        SCOPED_TRACE(dir);
        auto store = engine::WebStore::Open(dir);
        ASSERT_TRUE(store);
        store->Set("Balance", 1200);
        store->Set("Settings.Name", std::string("Ana"));
        EXPECT_EQ(store->Get("Balance"), engine::KeyValueStore::Value(1200));
        EXPECT_EQ(store->Get("Settings.Name"), engine::KeyValueStore::Value(std::string("Ana")));
        // The two keys come in this order both by insertion and by alphabet, so either ordering
        // passes.
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Balance", "Settings.Name"}));
        store->Delete("Balance");
        EXPECT_FALSE(store->Get("Balance"));
    }
}

TEST(WebStore, ServesPlayerPrefs) {
    engine::PlayerPrefs prefs(engine::WebStore::Open(""));
    prefs.SetInt("Level", 3);
    EXPECT_EQ(prefs.GetInt("Level"), 3);
    // The second argument is what an absent key returns.
    EXPECT_EQ(prefs.GetInt("Missing", 7), 7);
}

}  // namespace
