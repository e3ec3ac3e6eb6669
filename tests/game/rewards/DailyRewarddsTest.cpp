/*
 * Drives the daily rewards calendar through its panel in a test world: frames and clock steps run
 * its update, button presses claim, and the outcome is read from the widgets and the stored
 * preferences. A claim adds the day's value to one total, stores the time as text in the current
 * locale and moves the streak on by one, wrapping after the last day. From that stored time the
 * next claim opens after 24 hours, and past 48 hours the streak starts over. Tests that need a
 * stored streak or time set it after building the calendar and before its first frame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/locale/Locale.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Widgets.h"
#include "game/progress/ProgressKeys.h"
#include "game/rewards/ClaimRewardPanel.h"
#include "game/rewards/DailyRewardds.h"
#include "game/rewards/ManagerForRewards.h"
#include "game/rewards/RewardPref.h"
#include "game/rewards/RewardsPanel.h"

using game::DailyRewardds;
using game::RewardType;
using namespace std::chrono_literals;

namespace {

// The values all differ, so the total after a single claim tells which day was paid. The last name
// does not match its type, which shows that the pop-up prints the name from the data.
const std::vector<game::Rewardd> kDays = {
    {RewardType::GOLD, 100, "Gold", 1}, {RewardType::CASH, 1500, "Cash", 2},
    {RewardType::GOLD, 200, "Gold", 3}, {RewardType::CASH, 300, "Cash", 4},
    {RewardType::GOLD, 400, "Gold", 5}, {RewardType::CASH, 500, "Cash", 6},
    {RewardType::GOLD, 750, "Gold", 7}, {RewardType::CASH, 5000, "Bag of cash", 8},
};

// The trailing space belongs to the text, here and in Countdown, because the status is compared
// exactly.
const std::string kClaimText = "Claim Your Reward! ";
std::string Countdown(const std::string& hms) {
    return "Come back in " + hms + " for Your Next Reward ";
}

// The main menu's calendar with the test days. A frozen UTC clock moves only when the test
// moves it, so boundaries can be hit to the second.
struct Calendar {
    // Declared before p, so the world exists before the panel is built in it and is destroyed
    // after p.
    engine::testing::TestWorld t;
    game::DailyRewardsPanel p;

    struct Options {
        bool frozenClock = false;
        const char* locale = "en_US";
    };

    Calendar() : Calendar(Options{}) {}
    explicit Calendar(Options o) {
        if (o.frozenClock) t.clock().SetElapsedSource([] { return 0.0; });
        // The locale decides how totals and claim times are written and read, so it is in place
        // before the panel exists.
        t->SetService(std::make_shared<engine::Locale>(engine::Locale::FromName(o.locale)));
        // The scope lasts to the end of the constructor, so the canvas, the panel and its opening
        // all fall inside it.
        engine::World::BuildScope scope(t.world());
        engine::GameObject* canvas = t.Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>()->Stretch();
        p = game::BuildDailyRewardsPanel(t.world(), canvas, kDays);
        // The builder leaves the panel closed; it is opened here as the menu would do it.
        p.panel->SetActive(true);
    }

    DailyRewardds& cal() { return *p.calendar; }
    std::string Status() { return cal().status->text; }
    // The button and the static flag must both be on. A false result therefore means that at least
    // one is off, not that they agree.
    bool Claimable() { return p.claimButton->interactable && DailyRewardds::canClaimReward; }
    bool Indicator() { return cal().claimrewardIndicator->activeSelf(); }
    bool PopupShown() { return p.popup->gameObject().activeSelf(); }
    void Claim() { p.claimButton->Press(); }
    // At least one once-a-second update.
    void Tick() { t.Advance(1.05); }

    // The one marked cell, or -1 for none and -2 for several.
    int MarkedDay() {
        // The first hit replaces -1 with its index and a second turns that into -2, which further
        // hits leave as it is.
        int found = -1;
        for (size_t i = 0; i < cal().rewardPrefabs.size(); ++i) {
            game::RewardPref& cell = *cal().rewardPrefabs[i];
            if (cell.background->color == cell.currentStreakColor)
                found = found == -1 ? static_cast<int>(i) : -2;
        }
        return found;
    }
};

// Gold and cash share this key, so 100 gold followed by 1500 cash reads 1600.
int Earning() {
    return engine::Prefs().GetInt(game::keys::TotalEarning);
}
int Streak() {
    return engine::Prefs().GetInt(game::keys::CurrentStreak);
}
bool HasClaimTime() {
    return engine::Prefs().HasKey(game::keys::LastClaimedTime);
}
std::string ClaimTime() {
    return engine::Prefs().GetString(game::keys::LastClaimedTime);
}
void StoreClaimTime(const std::string& text) {
    engine::Prefs().SetString(game::keys::LastClaimedTime, text);
}

}  // namespace

// Nothing is stored yet: no claim time means that a claim is open, and no streak means index 0.
TEST(Calendar, FirstRunOffersDayOne) {
    Calendar c;
    c.t.Frame();
    EXPECT_EQ(c.Status(), kClaimText);
    EXPECT_TRUE(c.Claimable());
    EXPECT_TRUE(c.Indicator());
    EXPECT_EQ(c.MarkedDay(), 0);
    EXPECT_FALSE(c.PopupShown());
    EXPECT_EQ(game::ClaimRewardPanel::instance.get(), c.p.popup);
    EXPECT_EQ(game::ManagerForRewards::instance.get(), c.p.wallet);
    EXPECT_EQ(c.p.wallet->goldText->text, "0");

    engine::GameObject& grid = *c.cal().rewardsGrid;
    ASSERT_EQ(grid.childCount(), 8u);
    ASSERT_EQ(c.cal().rewardPrefabs.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        game::RewardPref* cell = c.cal().rewardPrefabs[i].get();
        ASSERT_NE(cell, nullptr);
        // Entry i of rewardPrefabs must be child i of the grid. The streak is an index into this
        // order, and MarkedDay relies on it too.
        EXPECT_EQ(cell->owner(), grid.GetChild(i));
        EXPECT_EQ(cell->dayText->text, "Day " + std::to_string(i + 1));
        EXPECT_EQ(cell->rewardValue->text, std::to_string(kDays[i].value));  // "1500", never grouped
        EXPECT_EQ(cell->rewardIcon->sprite,
                  kDays[i].type == RewardType::GOLD ? cell->rewardGold : cell->rewardCash);
    }
    // If both kinds shared one sprite, the icon checks in the loop would prove nothing.
    EXPECT_NE(c.cal().rewardPrefabs[0]->rewardGold, c.cal().rewardPrefabs[0]->rewardCash);
}

TEST(Calendar, ClaimPaysTheDayShowsThePopupAndStartsTheCountdown) {
    Calendar c;
    c.t.Frame();
    c.Claim();

    EXPECT_EQ(Earning(), 100);
    EXPECT_EQ(c.p.wallet->goldText->text, "100");
    EXPECT_TRUE(c.PopupShown());
    EXPECT_EQ(c.p.popup->rewardValue->text, "Got 100 Gold");
    EXPECT_EQ(c.p.popup->rewardIcon->sprite, c.p.popup->rewardGold);
    EXPECT_TRUE(c.p.popup->cg->blocksRaycasts);
    EXPECT_TRUE(c.p.popup->cg->interactable);
    EXPECT_EQ(ClaimTime(), "3/3/2025 2:05:09 PM");  // whole seconds of the UTC clock
    EXPECT_EQ(Streak(), 1);
    // The stored text drops the fraction of a second while the clock here runs on, so slightly
    // less than 24 hours is left. The countdown drops fractions as well and shows 23:59:59 instead
    // of 24:00:00.
    EXPECT_EQ(c.Status(), Countdown("23:59:59"));
    EXPECT_FALSE(c.Claimable());
    EXPECT_FALSE(c.Indicator());
    EXPECT_EQ(c.MarkedDay(), 1);

    // The pop-up lasts two seconds: it is still up after 1.9 and gone after 2.1 in all.
    c.t.Advance(1.9);
    EXPECT_TRUE(c.PopupShown());
    c.t.Advance(0.2);
    EXPECT_FALSE(c.PopupShown());
}

TEST(Calendar, TheSecondDayPaysCashIntoTheSameAmount) {
    Calendar c({.frozenClock = true});
    c.t.Frame();
    c.Claim();
    // AdvanceClock counts in hours, unlike Advance, which counts in seconds. Exactly 24 hours is
    // the first moment the second claim is allowed.
    c.t.AdvanceClock(24);
    c.Tick();
    c.Claim();
    EXPECT_EQ(Earning(), 1600);
    // The wallet groups digits by locale; the pop-up below shows the same kind of amount
    // ungrouped.
    EXPECT_EQ(c.p.wallet->cashsText->text, "1,600");
    EXPECT_EQ(c.p.popup->rewardValue->text, "Got 1500 Cash");
    EXPECT_EQ(c.p.popup->rewardIcon->sprite, c.p.popup->rewardcash);
    EXPECT_EQ(Streak(), 2);
}

TEST(Calendar, ClaimingTheLastDayWrapsToTheFirst) {
    Calendar c;
    // Streak 7 is the index of the eighth and last day, so the claim must store 0 and not 8.
    engine::Prefs().SetInt(game::keys::CurrentStreak, 7);
    c.t.Frame();
    EXPECT_EQ(c.MarkedDay(), 7);
    c.Claim();
    EXPECT_EQ(Earning(), 5000);
    EXPECT_EQ(c.p.popup->rewardValue->text, "Got 5000 Bag of cash");
    EXPECT_EQ(Streak(), 0);
    EXPECT_EQ(c.MarkedDay(), 0);
}

TEST(Calendar, CoolDownAndDeadlineBoundaries) {
    Calendar c({.frozenClock = true});
    c.t.Frame();
    c.Claim();
    struct Step {
        long long secondsAfterClaim;
        bool claimable;
        const char* status;
        int streak;
        bool keyKept;
        int marked;
    };
    // 24 hours are 86400 s and 48 hours are 172800 s. The claim opens on the first limit itself,
    // and the streak still holds on the second. One second later both the streak and the stored
    // time are gone, and day one is marked and claimable again.
    const Step steps[] = {
        {86370, false, "Come back in 00:00:30 for Your Next Reward ", 1, true, 1},
        {86399, false, "Come back in 00:00:01 for Your Next Reward ", 1, true, 1},
        {86400, true, "Claim Your Reward! ", 1, true, 1},    // exactly the cool-down
        {172800, true, "Claim Your Reward! ", 1, true, 1},   // exactly the deadline
        {172801, true, "Claim Your Reward! ", 0, false, 0},  // lapsed
    };
    long long moved = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.secondsAfterClaim);
        // The offsets count from the claim while the clock moves by differences: from 86370 to
        // 86399 it advances 29 s. The steps must therefore stay in rising order.
        c.t.clock().Advance(static_cast<double>(s.secondsAfterClaim - moved));
        moved = s.secondsAfterClaim;
        c.Tick();
        EXPECT_EQ(c.Claimable(), s.claimable);
        EXPECT_EQ(c.Indicator(), s.claimable);
        EXPECT_EQ(c.Status(), s.status);
        EXPECT_EQ(Streak(), s.streak);
        EXPECT_EQ(HasClaimTime(), s.keyKept);
        EXPECT_EQ(c.MarkedDay(), s.marked);
    }
}

TEST(Calendar, ClaimWhileLockedChangesNothing) {
    Calendar c;
    c.t.Frame();
    c.Claim();
    c.t.Advance(2.5);  // the pop-up has gone
    const std::string stored = ClaimTime();
    // Three ways in are tried: the button, a direct call and a call by name. The last two do not
    // go through the button, so the lock has to hold inside ClaimReward itself.
    c.Claim();
    c.cal().ClaimReward();
    // The true result does not stand for a payment: the total below is still 100.
    EXPECT_TRUE(c.cal().CallMethod("ClaimReward"));
    EXPECT_EQ(Earning(), 100);
    EXPECT_EQ(ClaimTime(), stored);
    EXPECT_EQ(Streak(), 1);
    EXPECT_FALSE(c.PopupShown());
    EXPECT_FALSE(c.Claimable());
}

TEST(Calendar, AStoredTimeInTheFutureStaysLockedAndDropsWholeDays) {
    struct Case {
        std::chrono::seconds ahead;
        const char* countdown;
    };
    // The time left is the stored time plus 24 hours minus now. The text shows just the part below
    // a day, so a claim 26 hours away reads as two hours although it stays locked for longer.
    const Case cases[] = {
        {2h, "02:00:00"},                          // 26 h left
        {3 * 24h + 5h + 10min + 20s, "05:10:20"},  // 4 days 5:10:20 left
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.countdown);
        Calendar c({.frozenClock = true});
        engine::Prefs().SetInt(game::keys::CurrentStreak, 3);
        // Written in the current locale, so that the calendar can read it and the future date is
        // what gets tested.
        StoreClaimTime(engine::CurrentLocale().FormatDateTime(c.t.clock().Now() + k.ahead));
        c.t.Frame();
        EXPECT_FALSE(c.Claimable());
        EXPECT_FALSE(c.Indicator());
        EXPECT_EQ(c.Status(), Countdown(k.countdown));
        c.Claim();
        EXPECT_EQ(Earning(), 0);
        EXPECT_EQ(Streak(), 3);
        EXPECT_EQ(c.MarkedDay(), 3);
    }
}

TEST(Calendar, AnUnreadableClaimTimeCountsAsNoClaimAndKeepsTheStreak) {
    // The texts fail in different ways: no date at all, a day 32 in dotted form, a good time with
    // a word after it, and a month 13 with day 45.
    const char* texts[] = {"not a date", "32.3.2025 14:05:09", "3/3/2025 2:05:09 PM later",
                           "13/45/2025 2:05:09 PM"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Calendar c;
        engine::Prefs().SetInt(game::keys::CurrentStreak, 3);
        StoreClaimTime(text);
        c.t.Frame();
        // The failure would be met again on each update. The extra ticks show that it is logged
        // once and that the bad text stays stored until a claim replaces it.
        c.Tick();
        c.Tick();
        EXPECT_TRUE(c.Claimable());
        EXPECT_EQ(c.Status(), kClaimText);
        EXPECT_EQ(c.MarkedDay(), 3);
        EXPECT_EQ(ClaimTime(), text);
        const std::string line = std::string("DailyRewardds: lastClaimedTime \"") + text +
                                 "\" is not a date and time in en_US; counting it as no claim";
        EXPECT_EQ(c.t.LogCount(line), 1u);

        c.Claim();  // overwrites it, and the update goes on
        // Streak 3 is the index of the fourth day, which pays 300 and moves the streak to 4.
        EXPECT_EQ(Earning(), 300);
        EXPECT_EQ(Streak(), 4);
        EXPECT_EQ(ClaimTime(), engine::CurrentLocale().FormatDateTime(c.t.clock().Now()));
        c.Tick();
        EXPECT_FALSE(c.Claimable());
        // The clock is running, so the last digit may vary. rfind from position 0 tests for a
        // prefix and accepts 23:59:50 to 23:59:59.
        EXPECT_EQ(c.Status().rfind("Come back in 23:59:5", 0), 0u) << c.Status();
    }
}

// The regional settings changed between two runs: the claim still counts, and its text stays.
TEST(Calendar, AClaimTimeWrittenInAnotherCultureStillCounts) {
    struct Case {
        const char* written;
        const char* read;
    };
    for (const Case& k : {Case{"en_US", "de_DE"}, Case{"de_DE", "en_US"}}) {
        SCOPED_TRACE(std::string(k.written) + " read in " + k.read);
        Calendar c({.frozenClock = true, .locale = k.read});
        engine::Prefs().SetInt(game::keys::CurrentStreak, 3);
        // The claim is one hour old, so 23 of the 24 hours remain.
        const std::string text = engine::Locale::FromName(k.written).FormatDateTime(c.t.clock().Now() - 1h);
        // The current locale alone cannot read this text, so the countdown below shows that the
        // calendar accepts more than its own format.
        ASSERT_EQ(engine::CurrentLocale().ParseDateTime(text), std::nullopt);
        StoreClaimTime(text);
        c.t.Frame();
        EXPECT_FALSE(c.Claimable());
        EXPECT_EQ(c.Status(), Countdown("23:00:00"));
        c.Claim();
        EXPECT_EQ(Earning(), 0);
        EXPECT_EQ(Streak(), 3);
        EXPECT_EQ(ClaimTime(), text);
        EXPECT_EQ(c.t.Log().size(), 0u);

        // 23 hours on top of the first one reach the cool-down exactly.
        c.t.AdvanceClock(23);
        c.Tick();
        c.Claim();  // the next day, written in the culture of now
        EXPECT_EQ(Earning(), 300);
        EXPECT_EQ(Streak(), 4);
        EXPECT_EQ(ClaimTime(), engine::CurrentLocale().FormatDateTime(c.t.clock().Now()));
    }
}

// A text no date could be is refused unread and named without itself, whatever it holds.
TEST(Calendar, AClaimTimeLongerThanAnyDateCountsAsNoClaim) {
    // The first size is one byte over the limit and the second is one mebibyte, so both the
    // boundary and a very large value are covered.
    for (const size_t size : {engine::Locale::kLongestDateTime + 1, size_t{1} << 20}) {
        SCOPED_TRACE(size);
        Calendar c({.frozenClock = true});
        const std::string date = engine::CurrentLocale().FormatDateTime(c.t.clock().Now());
        // The padding keeps the text readable as a date, so its length is the one reason left to
        // refuse it.
        const std::string text = std::string(size - date.size(), '0') + date;  // leading zeros read as a date
        StoreClaimTime(text);
        c.t.Frame();
        c.Tick();
        c.Tick();
        EXPECT_TRUE(c.Claimable());
        EXPECT_EQ(c.Status(), kClaimText);
        // The whole log is compared: several updates leave a single line, which gives the size and
        // not the text.
        EXPECT_EQ(c.t.Log(),
                  std::vector<std::string>{"DailyRewardds: lastClaimedTime is " + std::to_string(size) +
                                           " bytes long, longer than any date and time; counting it "
                                           "as no claim"});
        EXPECT_EQ(ClaimTime(), text);
        c.Claim();
        EXPECT_EQ(ClaimTime(), date);
    }
}

TEST(Calendar, TheClaimTimeIsTheCulturesGeneralDateTimeText) {
    struct Case {
        const char* locale;
        const char* stored;
    };
    // Both rows show the same moment. 3 March cannot tell the order of day and month, so the
    // separators and the 12 or 24 hour form make the difference.
    const Case cases[] = {{"en_US", "3/3/2025 2:05:09 PM"}, {"de_DE", "3.3.2025 14:05:09"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.locale);
        Calendar c({.frozenClock = true, .locale = k.locale});
        c.t.Frame();
        c.Claim();
        EXPECT_EQ(ClaimTime(), k.stored);
        c.t.AdvanceClock(1);
        c.Tick();  // reads it back in the same culture
        EXPECT_EQ(c.Status(), Countdown("23:00:00"));
        EXPECT_EQ(c.t.Log().size(), 0u);
    }
}

// The calendar component sits on the root above the panel. Closing the panel switches off what
// lies below it, while the update goes on and opens the next claim on time.
TEST(Calendar, ClosingThePanelKeepsTheUpdateRunning) {
    Calendar c;
    c.t.Frame();
    c.Claim();
    c.p.closeButton->Press();
    c.t.Frame();
    EXPECT_FALSE(c.p.panel->activeSelf());
    EXPECT_TRUE(c.cal().isActiveAndEnabled());

    c.t.AdvanceClock(24);
    c.Tick();
    EXPECT_EQ(c.Status(), kClaimText);
    EXPECT_TRUE(c.Claimable());

    c.p.panel->SetActive(true);
    c.t.Frame();
    c.Claim();
    EXPECT_EQ(Streak(), 2);
}

TEST(Calendar, AStreakOutsideTheCalendarStartsAgainFromDayOne) {
    Calendar c;
    // With eight days the highest index is 7, so 12 marks no cell. The claim then pays day one and
    // stores 1 instead of 13.
    engine::Prefs().SetInt(game::keys::CurrentStreak, 12);
    c.t.Frame();
    EXPECT_EQ(c.MarkedDay(), -1);
    c.Claim();
    EXPECT_EQ(Earning(), 100);
    EXPECT_EQ(Streak(), 1);
    EXPECT_EQ(
        c.t.LogCount("DailyRewardds: currentStreak 12 is outside the calendar; starting again from day 1"),
        1u);
}

TEST(Calendar, TheScenesCanvasGetsTheCalendarAboveAndThePanelInactive) {
    engine::testing::TestWorld t;
    // With null for the canvas, the root must still end up below an object that has a Canvas.
    game::DailyRewardsPanel p = game::BuildDailyRewardsPanel(t.world(), nullptr, kDays);
    t.Frame();
    EXPECT_TRUE(p.root->activeInHierarchy());
    EXPECT_FALSE(p.panel->activeSelf());
    EXPECT_EQ(p.panel->parent(), p.root);
    EXPECT_EQ(p.calendar->owner(), p.root);
    EXPECT_EQ(p.wallet->owner(), p.root);
    EXPECT_EQ(p.popup->owner()->parent(), p.root);
    EXPECT_NE(p.root->parent()->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(p.calendar->rewardPrefabs.size(), 8u);
    EXPECT_EQ(p.calendar->maxStreakCount, 8);
    EXPECT_FLOAT_EQ(p.calendar->claimCoolDown, 24);
    EXPECT_FLOAT_EQ(p.calendar->claimDeadLine, 48);
}

TEST(Calendar, FillingTheMenusPanelPutsTheCalendarAboveIt) {
    engine::testing::TestWorld t;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* menuPanel = nullptr;
    engine::Button* open = nullptr;
    game::DailyRewardsPanel p;
    {
        engine::World::BuildScope scope(t.world());
        canvas = t.Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>()->Stretch();
        open = t.Create("DailyRewardsButton", canvas)->AddComponent<engine::Button>();
        menuPanel = t.Create("DailyRewardPanel", canvas);
        menuPanel->AddComponent<engine::RectTransform>()->Stretch();
        menuPanel->AddComponent<engine::Image>();
        menuPanel->SetActive(false);
        open->onClick.Add([menuPanel] { menuPanel->SetActive(true); });
        // Filling puts a new root between the canvas and the menu's panel. The panel object itself
        // stays the same, so the pointer held by the open button's handler goes on working.
        p = game::FillDailyRewardsPanel(t.world(), menuPanel, kDays);
    }
    t.Frame();
    EXPECT_EQ(p.panel, menuPanel);
    EXPECT_EQ(menuPanel->parent(), p.root);
    EXPECT_EQ(p.root->parent(), canvas);
    // A count of one shows that the panel's own image was kept and no second one added.
    EXPECT_EQ(menuPanel->GetComponents<engine::Image>().size(), 1u);
    EXPECT_FALSE(menuPanel->activeSelf());
    EXPECT_EQ(p.calendar->rewardPrefabs.size(), 8u);
    EXPECT_EQ(p.calendar->status->text, kClaimText);

    open->Press();
    t.Frame();
    // Press takes no position, so it cannot show whether something covers the button. The hit test
    // at the button's centre returns whatever would receive a click there.
    auto clickable = [&](engine::Button* b) {
        const auto centre = b->owner()->GetComponent<engine::RectTransform>()->WorldRect().center();
        return engine::HitTest(t.world(), centre) == b;
    };
    ASSERT_TRUE(clickable(p.claimButton));
    p.claimButton->Press();
    EXPECT_EQ(Earning(), 100);
    EXPECT_TRUE(p.popup->owner()->activeSelf());
    EXPECT_TRUE(clickable(p.closeButton));  // the pop-up leaves the close button free
    p.closeButton->Press();
    EXPECT_FALSE(menuPanel->activeSelf());
    // The panel is closed by now, so the status can change only if the calendar runs outside it.
    t.AdvanceClock(24);
    t.Advance(1.05);
    EXPECT_EQ(p.calendar->status->text, kClaimText);
}
