/*
 * Drives the truck garage through its button methods and checks the panels, saved preferences,
 * sounds and scene loads that follow. Tests write preferences before opening the garage when its
 * entry should see them, then browse with the arrows and press buy, select or an answer. The
 * chosen index is static, while ownership flags, cash and the saved choice live in preferences.
 * Some controls change within the button call and others only at the next frame's refresh, so
 * where a test runs a frame is part of what it checks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MenuFixture.h"
#include "engine/tween/TextTween.h"
#include "game/menus/TruckInfoScript.h"
#include "game/menus/TrucksSelection.h"

using game::TrucksSelection;
namespace keys = game::keys;

namespace {

// A garage with one truck per price, every panel and text wired, and the offer carrying its
// own disabled controller for the decline button, as the scene does.
struct Garage : MenuStage {
    TrucksSelection* g = nullptr;
    TrucksSelection* offerSelf = nullptr;
    std::vector<engine::GameObject*> trucks;

    // The builder writes members that are initialised after the base class, so it must not run
    // before construction ends; tests call Open before they touch g. It copies prices because the
    // parameter is gone by then.
    explicit Garage(std::vector<int> prices = {0, 500, 900})
        : MenuStage([this, prices](MenuStage& s) {
              g = s.Create("TrucksSelection")->AddComponent<TrucksSelection>();
              g->loadingPanel = s.Inactive("LoadingPanel");
              g->selectBtn = s.Create("Select");
              g->insufficientCashPanel = s.Inactive("InsufficientCash");
              g->unlockPanel = s.Inactive("Unlock");
              g->buyButton = s.Create("Buy");
              g->leftArrow = s.Create("Left");
              g->rightArrow = s.Create("Right");
              g->showAdsDialogue = s.Inactive("Offer");
              // Added while the offer is hidden and disabled at once, so that opening the offer
              // does not run this controller's entry, which would reset the shared index to 0.
              offerSelf = g->showAdsDialogue->AddComponent<TrucksSelection>();
              offerSelf->setEnabled(false);
              g->priceimage = s.Create("PriceTag");
              for (size_t i = 0; i < prices.size(); ++i) {
                  engine::GameObject* truck = s.Create("Truck " + std::to_string(i));
                  truck->AddComponent<game::TruckInfoScript>()->price = prices[i];
                  trucks.push_back(truck);
                  g->trucks.emplace_back(truck);
              }
              g->loadingBar = s.Bar();
              g->loadingPercentageText = s.TextOn("Percent");
              g->Earning = s.TextOn("Earning");
              g->Cash = s.TextOn("Cash", "scene price");
          }) {}
    // The index is static and would otherwise carry over into the next test.
    ~Garage() { TrucksSelection::vehicleIndex = 0; }

    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (auto* t : trucks) out.push_back(t->activeSelf());
        return out;
    }
    bool active(const engine::Ref<engine::GameObject>& o) const { return o->activeSelf(); }
    int cash() const { return prefs().GetInt(keys::TotalCash); }
    int owned(int i) const { return prefs().GetInt(keys::TruckKey(i)); }
    // Browses to truck i from the first one.
    void ShowTruck(int i) {
        for (int k = 0; k < i; ++k) g->RightButton();
    }
    // Opens the garage and browses to truck i.
    void OpenOn(int i) {
        Open();
        ShowTruck(i);
    }
};

}  // namespace

TEST(Garage, EveryEntryOpensOnTruckZeroOwnedAndResetsTheChoice) {
    Garage f;
    // These values all differ from what entry should leave behind, so the checks below cannot pass
    // on leftovers.
    TrucksSelection::vehicleIndex = 2;
    f.prefs().SetInt(keys::TruckKey(0), 0);
    f.prefs().SetInt(keys::SelectedVehicle, 3);
    f.prefs().SetInt(keys::TotalCash, 75);
    f.Open();
    EXPECT_EQ(f.g->Cash->text, "scene price");  // only the arrows write it
    for (int entry = 0; entry < 2; ++entry) {
        EXPECT_EQ(TrucksSelection::vehicleIndex, 0);
        // The saved choice is one-based: truck 0 is stored as 1.
        EXPECT_EQ(f.prefs().GetInt(keys::SelectedVehicle), 1);
        EXPECT_EQ(f.owned(0), 1);
        EXPECT_EQ(f.shown(), (std::vector<bool>{true, false, false}));
        EXPECT_FALSE(f.active(f.g->leftArrow));
        EXPECT_TRUE(f.active(f.g->rightArrow));
        EXPECT_FALSE(f.active(f.g->priceimage));
        EXPECT_FALSE(f.active(f.g->buyButton));
        EXPECT_TRUE(f.active(f.g->selectBtn));
        EXPECT_EQ(f.g->Earning->text, "75 $");

        // Moves away from the opening state, then hides and shows the controller's object, so the
        // second pass checks a re-entry instead of the first opening.
        f.ShowTruck(2);
        f.prefs().SetInt(keys::SelectedVehicle, 3);
        f.g->gameObject().SetActive(false);
        f.g->gameObject().SetActive(true);
    }
}

TEST(Garage, ArrowsStopAtBothEndsAndShowOnlyWhereTheyLead) {
    Garage f;
    f.Open();
    struct Step {
        bool right;
        int index;
        bool leftShown, rightShown;
        const char* cash;
    };
    // Starts with a left press at the left end and later presses right twice at the right end.
    // Such presses leave the index alone but still play the sound and write the shown truck's
    // price.
    const Step steps[] = {
        {false, 0, false, true, "0 $"},  {true, 1, true, true, "500 $"},  {true, 2, true, false, "900 $"},
        {true, 2, true, false, "900 $"}, {false, 1, true, true, "500 $"}, {false, 0, false, true, "0 $"},
    };
    int presses = 0;
    for (const Step& s : steps) {
        s.right ? f.g->RightButton() : f.g->LeftButton();
        // Traced before the increment below, so a failure reports the step's index from 0.
        SCOPED_TRACE(presses);
        EXPECT_EQ(f.truckSelect->playCount(), ++presses);
        EXPECT_EQ(TrucksSelection::vehicleIndex, s.index);
        std::vector<bool> only(3, false);
        only[s.index] = true;
        EXPECT_EQ(f.shown(), only);
        EXPECT_EQ(f.active(f.g->leftArrow), s.leftShown);
        EXPECT_EQ(f.active(f.g->rightArrow), s.rightShown);
        EXPECT_EQ(f.g->Cash->text, s.cash);
    }
}

TEST(Garage, WithASingleTruckNeitherArrowMovesAndTheRightOneHides) {
    Garage f({0});
    f.Open();
    // Index 0 is both ends here. A press hides its own arrow and shows the opposite one, even
    // though the truck stays the same.
    f.g->RightButton();
    EXPECT_EQ(TrucksSelection::vehicleIndex, 0);
    EXPECT_FALSE(f.active(f.g->rightArrow));
    EXPECT_TRUE(f.active(f.g->leftArrow));
    f.g->LeftButton();
    EXPECT_EQ(TrucksSelection::vehicleIndex, 0);
    EXPECT_TRUE(f.active(f.g->rightArrow));
    EXPECT_FALSE(f.active(f.g->leftArrow));
    EXPECT_EQ(f.shown(), std::vector<bool>{true});
}

TEST(Garage, LocksFollowTheShownTrucksFlagEveryFrame) {
    Garage f;
    // No frame runs between the arrow press and the first checks, so the press itself must refresh
    // the locks.
    f.OpenOn(1);
    EXPECT_TRUE(f.active(f.g->priceimage));
    EXPECT_TRUE(f.active(f.g->buyButton));
    EXPECT_FALSE(f.active(f.g->selectBtn));
    f.prefs().SetInt(keys::TruckKey(1), 2);  // any non-zero flag reads as owned here
    f.t.Frame();
    EXPECT_FALSE(f.active(f.g->priceimage));
    EXPECT_FALSE(f.active(f.g->buyButton));
    EXPECT_TRUE(f.active(f.g->selectBtn));
}

TEST(Garage, CashEqualToThePriceBuysAndLeavesZero) {
    Garage f;
    f.prefs().SetInt(keys::TotalCash, 500);
    f.OpenOn(1);
    f.g->BuyButton();
    EXPECT_EQ(f.click->playCount(), 1);
    EXPECT_EQ(f.cash(), 0);
    EXPECT_EQ(f.owned(1), 1);
    EXPECT_FALSE(f.active(f.g->buyButton));
    EXPECT_FALSE(f.active(f.g->insufficientCashPanel));
    f.t.Frame();  // the select control follows at the next refresh
    EXPECT_TRUE(f.active(f.g->selectBtn));
}

TEST(Garage, APurchaseTweensTheBalanceToItsPaddedTotal) {
    Garage f;
    f.prefs().SetInt(keys::TotalCash, 1234);
    f.OpenOn(1);
    f.g->BuyButton();
    auto* tween = f.g->Earning->gameObject().GetComponent<engine::TextTween>();
    ASSERT_TRUE(tween);
    // 1234 less the price of 500 leaves 734.
    EXPECT_EQ(tween->startText, "734 $");
    EXPECT_EQ(tween->endText, " 734   ");
    EXPECT_EQ(tween->duration, 0.4f);
    EXPECT_TRUE(tween->richText);
    EXPECT_EQ(tween->scrambleMode, engine::ScrambleMode::Numerals);
    EXPECT_EQ(tween->scrambleChars, "00");
    // Runs past the 0.4 s tween. The text then reads as the frame refresh writes it, with the
    // dollar sign and without the tween's padding.
    f.t.Advance(0.5);
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_EQ(f.g->Earning->text, "734 $");
}

TEST(Garage, ShortCashAndAnOwnedTruckOpenThePopUpAndWriteNothing) {
    struct Case {
        const char* what;
        // A flag of -1 leaves the preference unwritten, so truck 0 relies on the ownership that
        // entry gives it.
        int truck, cash, flag;
    };
    const Case cases[] = {
        {"short by one", 1, 499, 0}, {"owned already", 1, 5000, 1}, {"truck 0", 0, 5000, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Garage f;
        f.prefs().SetInt(keys::TotalCash, c.cash);
        if (c.flag >= 0) f.prefs().SetInt(keys::TruckKey(c.truck), c.flag);
        f.OpenOn(c.truck);
        // Read after opening, since entry itself writes truck 0's flag, and before the purchase is
        // tried.
        const int flag = f.owned(c.truck);
        f.g->BuyButton();
        EXPECT_TRUE(f.active(f.g->insufficientCashPanel));
        EXPECT_EQ(f.cash(), c.cash);
        EXPECT_EQ(f.owned(c.truck), flag);
        EXPECT_EQ(f.click->playCount(), 1);
        // 1.9 s falls just short of the 2 s hide; the further 0.15 s makes 2.05 and passes it.
        f.t.Advance(1.9);
        EXPECT_TRUE(f.active(f.g->insufficientCashPanel));
        f.t.Advance(0.15);
        EXPECT_FALSE(f.active(f.g->insufficientCashPanel));  // hidden by name 2 s after it showed
    }
}

TEST(Garage, OkClosesThePopUpAtOnceAndTheLateHideFindsItClosed) {
    Garage f;
    f.Open();
    f.t.ClearLog();  // the ad facade's lookup, absent here
    f.ShowTruck(2);
    f.g->BuyButton();
    f.g->OK();
    EXPECT_FALSE(f.active(f.g->insufficientCashPanel));
    EXPECT_EQ(f.click->playCount(), 2);
    // Passes the 2 s mark, when the hide still pending from the purchase attempt comes due; the
    // empty log shows that it ran without complaint.
    f.t.Advance(2.1);
    EXPECT_FALSE(f.active(f.g->insufficientCashPanel));
    EXPECT_TRUE(f.t.Log().empty());
}

TEST(Garage, GoingOnWithAnUnownedTruckOpensThePromptAndYesBuysWithoutLeaving) {
    Garage f;
    f.prefs().SetInt(keys::TotalCash, 1000);
    f.OpenOn(2);
    f.g->Next();
    EXPECT_TRUE(f.active(f.g->unlockPanel));
    EXPECT_EQ(f.play->playCount(), 1);
    EXPECT_EQ(f.prefs().GetInt(keys::SelectedVehicle), 1);
    // Buys truck 2 for 900 of the 1000. Unlike a plain purchase, the select control is back
    // without a frame in between.
    f.g->Yes();
    EXPECT_FALSE(f.active(f.g->unlockPanel));
    EXPECT_EQ(f.cash(), 100);
    EXPECT_EQ(f.owned(2), 1);
    EXPECT_EQ(f.click->playCount(), 2);  // the purchase's click and the answer's
    EXPECT_TRUE(f.active(f.g->selectBtn));
    EXPECT_FALSE(f.active(f.g->loadingPanel));
    // Leaves time for a load to show itself if the answer had started one.
    f.t.Frame(30);
    EXPECT_EQ(f.scene(), "Screen");
    EXPECT_EQ(f.prefs().GetInt(keys::SelectedVehicle), 1);
}

TEST(Garage, NoClosesThePromptAndBuysNothing) {
    Garage f;
    f.prefs().SetInt(keys::TotalCash, 1000);
    f.OpenOn(1);
    f.g->Next();
    f.g->NO();
    EXPECT_FALSE(f.active(f.g->unlockPanel));
    EXPECT_EQ(f.cash(), 1000);
    EXPECT_EQ(f.owned(1), 0);
    EXPECT_TRUE(f.active(f.g->buyButton));
}

TEST(Garage, OnlyAFlagOfExactlyOneGoesOn) {
    Garage f;
    // The same value counts as owned for the locks, but Next goes on only with 1 and otherwise
    // asks to unlock.
    f.prefs().SetInt(keys::TruckKey(1), 2);
    f.OpenOn(1);
    f.g->Next();
    EXPECT_TRUE(f.active(f.g->unlockPanel));
    EXPECT_FALSE(f.active(f.g->loadingPanel));
}

TEST(Garage, GoingOnWithAnOwnedTruckSavesItAndLoadsTheLevelsKeepingTheIndex) {
    Garage f;
    f.prefs().SetInt(keys::TruckKey(1), 1);
    f.OpenOn(1);
    f.g->Next();
    EXPECT_EQ(f.prefs().GetInt(keys::SelectedVehicle), 2);
    EXPECT_EQ(f.shown(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(f.active(f.g->loadingPanel));
    EXPECT_EQ(f.play->playCount(), 1);
    EXPECT_EQ(f.g->loadingPercentageText->text, " 0%");
    ASSERT_TRUE(f.Arrives("Levels selection"));
    // Read through the class and not through g, which belongs to the scene being left.
    EXPECT_EQ(TrucksSelection::vehicleIndex, 1);
}

TEST(Garage, BackLoadsTheMainMenu) {
    Garage f;
    f.Open();
    f.g->Back();
    EXPECT_EQ(f.click->playCount(), 1);
    EXPECT_TRUE(f.active(f.g->loadingPanel));
    EXPECT_TRUE(f.Arrives("Main Menu"));
}

TEST(Garage, TheRewardShowsTheBareTotalForOneFrameThenWithDollars) {
    Garage f;
    f.prefs().SetInt(keys::TotalCash, 50);
    f.Open();
    f.t.Frame();
    // Called by name, so the assertion also fails if the method cannot be found. The reward adds
    // 300 to the 50.
    ASSERT_TRUE(f.g->CallMethod("OneLifeAdd"));
    EXPECT_EQ(f.cash(), 350);
    EXPECT_EQ(f.g->Earning->text, "350");
    f.t.Frame();
    EXPECT_EQ(f.g->Earning->text, "350 $");
}

TEST(Garage, DecliningTheOfferClosesOnlyTheOffer) {
    Garage f;
    f.OpenOn(1);
    f.g->ShowAdsDialogueButton();
    EXPECT_TRUE(f.active(f.g->showAdsDialogue));
    EXPECT_EQ(f.click->playCount(), 1);
    f.g->WatchVideoButton();
    EXPECT_TRUE(f.active(f.g->showAdsDialogue));
    f.offerSelf->NoWatchVideo();
    EXPECT_FALSE(f.active(f.g->showAdsDialogue));
    EXPECT_TRUE(f.g->isActiveAndEnabled());
    EXPECT_EQ(TrucksSelection::vehicleIndex, 1);  // the offer's own controller never ran its entry
    // A changed balance reaching the text shows that the main controller still refreshes after the
    // offer has closed.
    f.prefs().SetInt(keys::TotalCash, 9);
    f.t.Frame();
    EXPECT_EQ(f.g->Earning->text, "9 $");
}
