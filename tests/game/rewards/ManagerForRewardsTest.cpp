/*
 * Checks the wallet component, which keeps gold and cash as one stored total and shows it in two
 * texts. An add changes the TotalEarning key, stops at the 32-bit limits and then refreshes that
 * wallet's texts in the locale's number format. The texts are also filled at the start, so the
 * tests build a wallet, run a frame and then add.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/locale/Locale.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Widgets.h"
#include "game/progress/ProgressKeys.h"
#include "game/rewards/ManagerForRewards.h"

using game::ManagerForRewards;

namespace {

struct Wallet {
    engine::testing::TestWorld t;

    explicit Wallet(const char* locale = "en_US") {
        // Set before a wallet is made, because its first texts already use the locale's grouping.
        t->SetService(std::make_shared<engine::Locale>(engine::Locale::FromName(locale)));
    }

    ManagerForRewards* Make() {
        // The text fields are assigned while the scope is open, so they are set before the frame
        // that first fills them.
        engine::World::BuildScope scope(t.world());
        engine::GameObject* o = t.Create("Wallet");
        auto* wallet = o->AddComponent<ManagerForRewards>();
        wallet->goldText = t.Create("GoldText", o)->AddComponent<engine::Text>();
        wallet->cashsText = t.Create("CashText", o)->AddComponent<engine::Text>();
        return wallet;
    }
};

int Stored() {
    return engine::Prefs().GetInt(game::keys::TotalEarning);
}

}  // namespace

TEST(Wallet, TextsFollowTheCultureAndBothCountersAreOneAmount) {
    enum class Op { None, Gold, Cash };
    struct Case {
        const char* locale;
        std::optional<int> stored;
        Op op;
        int amount;
        int wantStored;
        const char* wantText;
    };
    // Rows with Op::None check the text filled at the start, with or without a stored amount. In
    // the limit rows, 2147483600 plus 100 would be 2147483700 and is held at 2147483647.
    const Case cases[] = {
        {"en_US", std::nullopt, Op::None, 0, 0, "0"},
        {"en_US", 1000, Op::Gold, 50, 1050, "1,050"},
        {"en_US", 1000, Op::Cash, 50, 1050, "1,050"},
        {"de_DE", 1000, Op::Gold, 50, 1050, "1.050"},
        {"de_DE", 1000, Op::Cash, 50, 1050, "1.050"},
        {"en_US", -100, Op::None, 0, -100, "-100"},
        {"de_DE", -100, Op::None, 0, -100, "-100"},
        {"en_US", 1234567, Op::None, 0, 1234567, "1,234,567"},
        {"en_US", 10, Op::Gold, -110, -100, "-100"},                        // no sign check
        {"en_US", 2147483600, Op::Gold, 100, 2147483647, "2,147,483,647"},  // stops at the limits
        {"en_US", -2147483600, Op::Cash, -100, -2147483648, "-2,147,483,648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.wantStored));
        Wallet w(c.locale);
        // Stored before the wallet exists, so that its first text already shows the amount.
        if (c.stored) engine::Prefs().SetInt(game::keys::TotalEarning, *c.stored);
        ManagerForRewards* wallet = w.Make();
        w.t.Frame();
        if (c.op == Op::Gold) wallet->AddGold(c.amount);
        if (c.op == Op::Cash) wallet->AddCash(c.amount);
        EXPECT_EQ(Stored(), c.wantStored);
        EXPECT_EQ(wallet->Gold(), c.wantStored);
        EXPECT_EQ(wallet->Cash(), c.wantStored);
        EXPECT_EQ(wallet->goldText->text, c.wantText);
        EXPECT_EQ(wallet->cashsText->text, c.wantText);
        // TotalCash is a different key, and adding cash must not create it.
        EXPECT_FALSE(engine::Prefs().HasKey(game::keys::TotalCash));
    }
}

TEST(Wallet, GoldThenCashAddToTheSameAmount) {
    Wallet w;
    engine::Prefs().SetInt(game::keys::TotalEarning, 1000);
    ManagerForRewards* wallet = w.Make();
    w.t.Frame();
    wallet->AddGold(50);
    wallet->AddCash(50);
    EXPECT_EQ(Stored(), 1100);
    EXPECT_EQ(wallet->goldText->text, "1,100");
}

TEST(Wallet, ALaterWalletBecomesTheInstanceAndAddsToTheSameKey) {
    Wallet w;
    ManagerForRewards* first = w.Make();
    w.t.Frame();
    EXPECT_EQ(ManagerForRewards::instance.get(), first);
    ManagerForRewards* second = w.Make();
    w.t.Frame();
    EXPECT_EQ(ManagerForRewards::instance.get(), second);
    // Losing the instance does not stop the first wallet: its 5 and the other's 7 meet in the same
    // key as 12.
    first->AddGold(5);
    ManagerForRewards::instance->AddCash(7);
    EXPECT_EQ(Stored(), 12);
    // Texts refresh only on start and after their own adds.
    EXPECT_EQ(first->goldText->text, "5");
    EXPECT_EQ(second->goldText->text, "12");
}

TEST(Wallet, OtherChangesShowOnlyAfterTheNextAdd) {
    Wallet w;
    ManagerForRewards* wallet = w.Make();
    w.t.Frame();
    engine::Prefs().SetInt(game::keys::TotalEarning, -100);  // a refuelling charge
    w.t.Frame(3);
    EXPECT_EQ(wallet->goldText->text, "0");
    // Adding 0 leaves the amount alone but still rewrites the texts, which brings the outside
    // change into view.
    wallet->AddGold(0);
    EXPECT_EQ(wallet->goldText->text, "-100");
}
