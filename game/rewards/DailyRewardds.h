#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "game/rewards/RewardPref.h"
#include "game/rewards/Rewardd.h"

namespace game {

// The daily reward calendar: one reward a day from `rewardds`, with a streak that moves on when
// the player comes back between `claimCoolDown` and `claimDeadLine` hours after the last claim
// and starts again from day 1 when the deadline passes. Its state is recomputed once a second
// for as long as its object is active, so that object must stay active while the calendar's
// panel is closed.
class DailyRewardds : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(DailyRewardds);
    using TimePoint = engine::Clock::TimePoint;

    engine::Ref<engine::Text> status;
    engine::Ref<engine::Button> claimBtn;
    engine::World::Prefab rewardPref;  // builds one cell (an object with a RewardPref)
    engine::Ref<engine::GameObject> rewardsGrid;
    std::vector<Rewardd> rewardds;
    engine::Ref<engine::GameObject> claimRewardPanel;
    engine::Ref<engine::GameObject> claimrewardIndicator;
    static bool canClaimReward;
    std::int32_t maxStreakCount = 8;
    float claimCoolDown = 24;  // hours
    float claimDeadLine = 48;  // hours
    std::vector<engine::Ref<RewardPref>> rewardPrefabs;

    // Views of the saved progress: "currentStreak" and "lastClaimedTime" (UTC, written as the
    // current culture's general date-time text and read as any culture's; absent, empty or
    // unreadable text reads as none).
    std::int32_t currentStreak() const;
    std::optional<TimePoint> lastClaimTime() const;

    // The claim button: pays today's reward when a claim is possible, else does nothing.
    void ClaimReward();

    void Start() override;
    const engine::MethodTable& methods() const override;

private:
    void setCurrentStreak(std::int32_t value);
    void setLastClaimTime(std::optional<TimePoint> value);

    void InitPrefabs();
    engine::Routine RewardsStateUpdater();
    void UpdateRewardsState();
    void UpdateRewardsUI();
    void ActiveTab();
    void closeTab();
    void NoteUnreadableClaimTime();

    TimePoint Now();
    std::string reportedUnreadable_;  // so a bad text is logged once, not every second
};

}  // namespace game
