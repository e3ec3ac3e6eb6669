#include "game/rewards/DailyRewardds.h"

#include <chrono>
#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/locale/Locale.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/progress/ProgressKeys.h"
#include "game/rewards/ClaimRewardPanel.h"
#include "game/rewards/ManagerForRewards.h"

namespace game {

bool DailyRewardds::canClaimReward = false;

namespace {

// "{0:D2}": at least two digits, the sign in front.
std::string D2(long long v) {
    std::string digits = std::to_string(std::llabs(v));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

// Hours within the day, minutes and seconds, each truncated toward zero; whole days are dropped.
std::string Countdown(std::chrono::system_clock::duration remaining) {
    const long long secs = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
    return D2(secs / 3600 % 24) + ":" + D2(secs / 60 % 60) + ":" + D2(secs % 60);
}

std::chrono::system_clock::duration Hours(double hours) {
    return std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double, std::ratio<3600>>(hours));
}

}  // namespace

std::int32_t DailyRewardds::currentStreak() const {
    return engine::Prefs().GetInt(keys::CurrentStreak, 0);
}

void DailyRewardds::setCurrentStreak(std::int32_t value) {
    engine::Prefs().SetInt(keys::CurrentStreak, value);
}

std::optional<DailyRewardds::TimePoint> DailyRewardds::lastClaimTime() const {
    const std::string text = engine::Prefs().GetString(keys::LastClaimedTime);
    if (text.empty()) return std::nullopt;
    // a claim made before the regional settings changed still counts
    return engine::CurrentLocale().ParseDateTimeInAnyCulture(text);
}

void DailyRewardds::setLastClaimTime(std::optional<TimePoint> value) {
    if (value)
        engine::Prefs().SetString(keys::LastClaimedTime, engine::CurrentLocale().FormatDateTime(*value));
    else
        engine::Prefs().DeleteKey(keys::LastClaimedTime);
}

DailyRewardds::TimePoint DailyRewardds::Now() {
    return world().utcClock().Now();
}

void DailyRewardds::Start() {
    InitPrefabs();
    StartCoroutine(RewardsStateUpdater());
}

void DailyRewardds::InitPrefabs() {
    rewardPrefabs.clear();
    if (!rewardPref || !rewardsGrid) {
        engine::Debug::Log("DailyRewardds: no cell template or grid; the calendar shows no days");
        return;
    }
    for (int i = 0; i < maxStreakCount; ++i) {
        engine::GameObject* cell = world().Instantiate(rewardPref, rewardsGrid.get());
        rewardPrefabs.emplace_back(cell ? cell->GetComponent<RewardPref>() : nullptr);
    }
}

engine::Routine DailyRewardds::RewardsStateUpdater() {
    for (;;) {
        UpdateRewardsState();
        co_await engine::WaitForSeconds{1};
    }
}

void DailyRewardds::UpdateRewardsState() {
    canClaimReward = true;
    if (const auto last = lastClaimTime()) {
        const double elapsedHours = std::chrono::duration<double, std::ratio<3600>>(Now() - *last).count();
        if (elapsedHours > claimDeadLine) {
            const engine::PlayerPrefs::Batch together(engine::Prefs());  // no claim time with the old streak
            setLastClaimTime(std::nullopt);
            setCurrentStreak(0);
        } else if (elapsedHours < claimCoolDown) {
            canClaimReward = false;
        }
    } else {
        NoteUnreadableClaimTime();
    }
    UpdateRewardsUI();
}

// A text that does not read back (the culture changed since it was written, or it is damaged)
// counts as no claim: the streak is kept and the next claim overwrites it.
void DailyRewardds::NoteUnreadableClaimTime() {
    const std::string text = engine::Prefs().GetString(keys::LastClaimedTime);
    if (text.empty() || text == reportedUnreadable_) return;
    reportedUnreadable_ = text;
    if (text.size() > engine::Locale::kLongestDateTime) {
        // the text itself would flood the log
        engine::Debug::Log("DailyRewardds: lastClaimedTime is " + std::to_string(text.size()) +
                           " bytes long, longer than any date and time; counting it as no claim");
        return;
    }
    engine::Debug::Log("DailyRewardds: lastClaimedTime \"" + text + "\" is not a date and time in " +
                       engine::CurrentLocale().name() + "; counting it as no claim");
}

void DailyRewardds::UpdateRewardsUI() {
    if (auto* b = claimBtn.get()) b->interactable = canClaimReward;
    if (canClaimReward) {
        if (auto* t = status.get()) t->text = "Claim Your Reward! ";
        if (auto* o = claimrewardIndicator.get()) o->SetActive(true);
    } else {
        // Locked implies a readable claim time.
        const auto last = lastClaimTime();
        const auto remaining = last ? *last + Hours(claimCoolDown) - Now() : Hours(claimCoolDown);
        if (auto* o = claimrewardIndicator.get()) o->SetActive(false);
        if (auto* t = status.get())
            t->text = "Come back in " + Countdown(remaining) + " for Your Next Reward ";
    }
    const int streak = currentStreak();
    for (size_t day = 0; day < rewardPrefabs.size() && day < rewardds.size(); ++day)
        if (auto* cell = rewardPrefabs[day].get())
            cell->SetRewardData(static_cast<int>(day), streak, rewardds[day]);
}

void DailyRewardds::ClaimReward() {
    if (!canClaimReward) return;
    if (rewardds.empty() || maxStreakCount <= 0) {
        engine::Debug::Log("DailyRewardds: no rewards to claim");
        return;
    }
    ManagerForRewards* wallet = ManagerForRewards::instance.get();
    if (!wallet) {
        // Nothing changes, so the reward is still there once the wallet is.
        engine::Debug::Log("DailyRewardds: no ManagerForRewards in the scene; claim refused");
        return;
    }
    std::int32_t streak = currentStreak();
    if (streak < 0 || streak >= maxStreakCount || streak >= static_cast<std::int32_t>(rewardds.size())) {
        engine::Debug::Log("DailyRewardds: currentStreak " + std::to_string(streak) +
                           " is outside the calendar; starting again from day 1");
        streak = 0;
    }

    {
        // the pay, the claim time and the streak survive a crash together: a pay without its
        // claim time would pay the day again on the next start
        const engine::PlayerPrefs::Batch together(engine::Prefs());
        const Rewardd reward = rewardds[static_cast<size_t>(streak)];
        if (reward.type == RewardType::CASH)
            wallet->AddCash(reward.value);
        else
            wallet->AddGold(reward.value);
        ActiveTab();
        if (auto* popup = ClaimRewardPanel::instance.get()) popup->Show(reward);
        setLastClaimTime(Now());
        setCurrentStreak((streak + 1) % maxStreakCount);
    }
    UpdateRewardsState();
}

void DailyRewardds::ActiveTab() {
    Invoke("closeTab", 2);
}

void DailyRewardds::closeTab() {
    if (auto* o = claimRewardPanel.get()) o->SetActive(false);
}

const engine::MethodTable& DailyRewardds::methods() const {
    using D = DailyRewardds;
    static const auto table = engine::MethodTable::Of<D>({
        {"ClaimReward", &D::ClaimReward},
        {"closeTab", &D::closeTab},
    });
    return table;
}

}  // namespace game
