/*
 * Checks the typed view that PlayerPrefs gives of a key-value store, and how Prefs() finds the
 * service of the current world. The first tests put a PlayerPrefs straight over a memory store,
 * and one puts it over a SqliteStore to show that values outlast the object. The world tests go
 * through Prefs(), which reads the current world's service, makes one over memory if there is
 * none, and throws once no world is current.
 */
#include <gtest/gtest.h>

#include "engine/prefs/MemoryStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqliteStore.h"
#include "engine/testing/TestWorld.h"
#include "tests/engine/prefs/TempDir.h"

using namespace engine;
using engine::testing::TestWorld;

TEST(PlayerPrefs, AbsentAndOtherTypedKeysReadAsTheDefault) {
    PlayerPrefs p(std::make_shared<MemoryStore>());
    p.SetInt("Level", 4);
    p.SetString("lastClaimedTime", "3/3/2025 2:05:09 PM");
    p.SetInt("Negative", -100);
    struct Case {
        const char* key;
        int32_t intDefault, wantInt;
        const char* stringDefault;
        const char* wantString;
    };
    // Each case asks both getters for one key, so a stored value shows through one and the
    // caller's default through the other: "Level" holds 4, so the text getter answers "d". "level"
    // finds nothing, as keys are case-sensitive.
    for (Case c : {Case{"Level", 0, 4, "d", "d"}, Case{"Negative", 7, -100, "", ""},
                   Case{"lastClaimedTime", 0, 0, "d", "3/3/2025 2:05:09 PM"},
                   Case{"lastClaimedTime", 9, 9, "", "3/3/2025 2:05:09 PM"}, Case{"Missing", 0, 0, "", ""},
                   Case{"Missing", 12, 12, "d", "d"}, Case{"level", 0, 0, "", ""}}) {
        EXPECT_EQ(p.GetInt(c.key, c.intDefault), c.wantInt) << c.key;
        EXPECT_EQ(p.GetString(c.key, c.stringDefault), c.wantString) << c.key;
    }
    EXPECT_EQ(p.GetInt("Missing"), 0);
    EXPECT_EQ(p.GetString("Missing"), "");
}

TEST(PlayerPrefs, SetReplacesDeleteRemovesHasKeySeesEitherType) {
    PlayerPrefs p(std::make_shared<MemoryStore>());
    EXPECT_FALSE(p.HasKey("TotalEarning"));
    p.SetInt("TotalEarning", 100);
    p.SetInt("TotalEarning", p.GetInt("TotalEarning") - 150);
    EXPECT_EQ(p.GetInt("TotalEarning"), -50);
    // The text replaces the integer under the same key, so GetInt falls back to its default of 1
    // instead of -50.
    p.SetString("TotalEarning", "text");
    EXPECT_TRUE(p.HasKey("TotalEarning"));
    EXPECT_EQ(p.GetInt("TotalEarning", 1), 1);
    p.DeleteKey("TotalEarning");
    // Deleting a key that is already gone must be harmless.
    p.DeleteKey("TotalEarning");
    EXPECT_FALSE(p.HasKey("TotalEarning"));
    EXPECT_EQ(p.GetString("TotalEarning", "gone"), "gone");
    EXPECT_TRUE(p.store().Keys().empty());
}

TEST(PlayerPrefs, EachWorldHasItsOwnServiceMadeOnFirstUse) {
    {
        TestWorld t;
        Prefs().SetInt("Level", 3);
        EXPECT_EQ(&Prefs(), t->GetService<PlayerPrefs>());
        EXPECT_FALSE(Prefs().store().persistent());
        EXPECT_EQ(PlayerPrefs::Current().GetInt("Level"), 3);
    }
    {
        TestWorld t;
        EXPECT_FALSE(Prefs().HasKey("Level"));
        // Prefs() has already made a service for this world, so the one set here must take its
        // place.
        auto mine = std::make_shared<PlayerPrefs>(std::make_shared<MemoryStore>());
        mine->SetInt("Level", 8);
        t->SetService(mine);
        EXPECT_EQ(Prefs().GetInt("Level"), 8);
    }
}

TEST(PlayerPrefs, OverAnOpenedSqliteStoreValuesSurviveReopen) {
    prefs_test::TempDir tmp;
    {
        auto p = std::make_shared<PlayerPrefs>(SqliteStore::Open(tmp.path()));
        p->SetInt("Level", 2);
        p->SetString("lastClaimedTime", "x");
    }
    PlayerPrefs p(SqliteStore::Open(tmp.path()));
    EXPECT_EQ(p.GetInt("Level"), 2);
    EXPECT_EQ(p.GetString("lastClaimedTime"), "x");
}

TEST(PlayerPrefs, FollowsTheCurrentWorldAndItsLatestService) {
    auto withLevel = [](int32_t level) {
        auto p = std::make_shared<PlayerPrefs>(std::make_shared<MemoryStore>());
        p->SetInt("Level", level);
        return p;
    };
    World first, second;
    first.SetService(withLevel(1));
    second.SetService(withLevel(2));
    first.MakeCurrent();
    EXPECT_EQ(Prefs().GetInt("Level"), 1);
    second.MakeCurrent();
    EXPECT_EQ(Prefs().GetInt("Level"), 2);
    second.SetService(withLevel(3));
    EXPECT_EQ(Prefs().GetInt("Level"), 3);
    first.MakeCurrent();
    EXPECT_EQ(Prefs().GetInt("Level"), 1);
    first.SetService(std::shared_ptr<PlayerPrefs>());  // none: the next read makes one over memory
    EXPECT_FALSE(Prefs().HasKey("Level"));
    EXPECT_EQ(&Prefs(), first.GetService<PlayerPrefs>());
    // worlds made one after another in the same place each read their own
    for (int32_t level = 4; level < 7; ++level) {
        // Nothing calls MakeCurrent here, so the read relies on a new World becoming current by
        // itself. A service remembered by the world's address would show an earlier level.
        auto w = std::make_unique<World>();
        w->SetService(withLevel(level));
        EXPECT_EQ(Prefs().GetInt("Level"), level);
    }
    // The last world of the loop is gone, and neither `first` nor `second` becomes current again.
    EXPECT_THROW(Prefs(), std::logic_error);
}
