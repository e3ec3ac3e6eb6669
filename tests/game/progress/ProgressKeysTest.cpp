/*
 * Fixes the text of the preference keys under which progress is saved, both the constants and the
 * keys built from a prefix and a number.
 */
#include <gtest/gtest.h>

#include "game/progress/ProgressKeys.h"

using namespace game;

TEST(ProgressKeys, TruckKeyIsThePrefixAndTheIndexInDecimal) {
    struct Case {
        int index;
        const char* key;
    };
    // 10 and 123 show that the number is neither padded nor cut to one digit, and index 0 still
    // gets its digit.
    for (Case c : {Case{0, "Velmora0"}, Case{1, "Velmora1"}, Case{9, "Velmora9"}, Case{10, "Velmora10"},
                   Case{123, "Velmora123"}})
        EXPECT_EQ(keys::TruckKey(c.index), c.key);
}

TEST(ProgressKeys, BestTimeLeftKeyIsThePrefixAndTheLevelNumber) {
    // The level number goes in as it is, without a shift to a zero-based index.
    EXPECT_EQ(keys::BestTimeLeftKey(1), "BestTimeLeft1");
    EXPECT_EQ(keys::BestTimeLeftKey(3), "BestTimeLeft3");
    EXPECT_EQ(keys::BestTimeLeftKey(15), "BestTimeLeft15");
}

// The names are the save format; a rename would lose saved progress.
TEST(ProgressKeys, NamesAreTheSavedOnes) {
    struct Case {
        std::string_view constant;
        const char* saved;
    };
    // Case counts and is not uniform: unlockleveladd, currentStreak and consent begin in lower
    // case, so evening out the spelling would look up different keys.
    for (Case c : {Case{keys::Level, "Level"}, Case{keys::UnlockedMission, "UnlockedMission"},
                   Case{keys::UnlockLevelAdd, "unlockleveladd"}, Case{keys::Cash, "Cash"},
                   Case{keys::TotalCash, "TotalCash"}, Case{keys::TotalEarning, "TotalEarning"},
                   Case{keys::TruckPrefix, "Velmora"}, Case{keys::SelectedVehicle, "SelectedVehicle"},
                   Case{keys::CurrentStreak, "currentStreak"}, Case{keys::LastClaimedTime, "lastClaimedTime"},
                   Case{keys::GDPRShown, "GDPRShown"}, Case{keys::Consent, "consent"},
                   Case{keys::BestTimeLeftPrefix, "BestTimeLeft"}})
        EXPECT_EQ(c.constant, c.saved);
}
