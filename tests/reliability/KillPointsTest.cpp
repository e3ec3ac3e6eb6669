// The player's machine may die at any moment: killed at each call an operation makes to the
// store, the next start finds all of the operation saved or none of it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/prefs/SqliteStore.h"
#include "tests/engine/prefs/KillingStore.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/game/scenes/SavedOperations.h"

using engine::KeyValueStore;
using prefs_test::KilledRun;
using prefs_test::KillingStore;
using prefs_test::TempDir;
using scenes_test::SavedGame;
using scenes_test::SavedOperation;
using Values = std::map<std::string, KeyValueStore::Value>;

namespace {

struct Outcome {
    KilledRun run;
    Values saved;  // what the next start reads
    std::vector<std::string> log;
};

// Sets up `op`, runs it on a store that dies at change `killAt` of the operation (0: after it), and
// opens the store again.
Outcome PlayAndKill(const SavedOperation& op, int killAt) {
    TempDir tmp;
    Outcome out;
    out.run = prefs_test::RunThenKill(tmp.path(), killAt, [&](const std::shared_ptr<KillingStore>& store) {
        // left running: the kill comes with the game still up, as it would for a player
        auto* game = new SavedGame(store);
        op.setUp(*game);
        op.open(*game);
        store->Arm();
        op.run(*game);
        return true;
    });
    engine::Debug::Clear();
    auto store = engine::SqliteStore::Open(tmp.path());
    for (const std::string& key : store->Keys()) out.saved[key] = *store->Get(key);
    out.log = engine::Debug::Lines();
    return out;
}

}  // namespace

TEST(KillPoints, EveryOperationIsFoundWholeOrNotAtAllAfterAKillAtAnyOfItsStoreCalls) {
    for (const char* name : {"daily claim", "streak lapse", "garage entry", "truck purchase",
                             "watched ad reward", "level selection unlock", "level completion"}) {
        SCOPED_TRACE(name);
        const SavedOperation& op = scenes_test::SavedOperationNamed(name);
        const Outcome whole = PlayAndKill(op, 0);
        ASSERT_TRUE(whole.run.ok && whole.run.killed);
        const Outcome none = PlayAndKill(op, 1);
        ASSERT_TRUE(!none.run.returned && none.run.killed);
        ASSERT_NE(whole.saved, none.saved) << "the operation saved nothing";
        EXPECT_TRUE(whole.log.empty() && none.log.empty());
        for (int killAt = 2; killAt <= whole.run.changes; ++killAt) {
            SCOPED_TRACE("killed at change " + std::to_string(killAt) + " of " +
                         std::to_string(whole.run.changes));
            const Outcome cut = PlayAndKill(op, killAt);
            ASSERT_TRUE(!cut.run.returned && cut.run.killed);
            EXPECT_TRUE(cut.saved == none.saved || cut.saved == whole.saved);
            EXPECT_TRUE(cut.log.empty()) << cut.log[0];
        }
    }
}
