/*
 * Drives the level selection screen through its buttons and handlers and checks what it saves,
 * shows and loads. The tests save a count of unlocked levels, open a screen of fifteen buttons,
 * and then press or call. The chosen level is held in levelNum and checked against the unlocked
 * count, which leads either to the lock panel or to the loading panel and the game scene. A count
 * meant for the opening screen must be saved before Open, because the lock marks are set as the
 * screen is enabled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MenuFixture.h"
#include "game/menus/LevelsSelection.h"

using game::LevelsSelection;
namespace keys = game::keys;

namespace {

// Fifteen level buttons, each with a caption (child 0) and a lock mark (child 1).
struct Levels : MenuStage {
    LevelsSelection* s = nullptr;
    std::vector<engine::GameObject*> locks, captions;

    // The lambda is only stored here and runs in Open, so s stays null and both lists stay empty
    // until a test calls it.
    Levels()
        : MenuStage([this](MenuStage& st) {
              s = st.Create("LevelsSelection")->AddComponent<LevelsSelection>();
              for (int i = 0; i < 15; ++i) {
                  engine::GameObject* b = st.Create("Level " + std::to_string(i + 1));
                  auto* button = b->AddComponent<engine::Button>();
                  button->AddCall(s, "LoadLevel", std::to_string(i + 1));
                  // The caption is created before the mark so that they take child places 0 and 1.
                  captions.push_back(st.Create("Caption", b));
                  locks.push_back(st.Create("Lock", b));
                  s->levelButton.emplace_back(button);
              }
              s->loadingbar = st.Bar();
              s->loadingPercentageText = st.TextOn("Percent");
              s->lockLevelPanel = st.Inactive("LockLevelPanel");
              s->loading = st.Inactive("Loading");
          }) {}

    int locked() const {
        int n = 0;
        for (auto* l : locks) n += l->activeSelf() ? 1 : 0;
        return n;
    }
    bool lockPanel() const { return s->lockLevelPanel->activeSelf(); }
    bool loadingShown() const { return s->loading->activeSelf(); }
    // Frames enough for a started load to arrive; true when "Game Play" did.
    bool Loads() { return Arrives("Game Play"); }
};

}  // namespace

TEST(LevelSelection, TheFirstEntryUnlocksLevelOneOnly) {
    Levels f;
    f.Open();
    // No count was saved, so opening the screen writes the 1 itself, which leaves 15 - 1 = 14
    // marks showing.
    EXPECT_EQ(f.prefs().GetInt(keys::UnlockedMission), 1);
    EXPECT_EQ(f.s->levelNum, 1);
    EXPECT_EQ(f.s->unlockedLevels(), 1);
    EXPECT_FALSE(f.locks[0]->activeSelf());
    EXPECT_EQ(f.locked(), 14);
}

TEST(LevelSelection, MoreUnlockedLevelsThanButtonsHidesEveryMarkAndNothingMore) {
    Levels f;
    // Sixteen is one more than there are buttons: the marks stop at the last button, while the
    // saved count is neither clamped nor rewritten.
    f.prefs().SetInt(keys::UnlockedMission, 16);
    f.Open();
    EXPECT_EQ(f.locked(), 0);
    for (auto* c : f.captions) EXPECT_TRUE(c->activeSelf());
    for (auto& b : f.s->levelButton) EXPECT_TRUE(b->interactable);
    EXPECT_EQ(f.prefs().GetInt(keys::UnlockedMission), 16);
    EXPECT_EQ(f.s->unlockedLevels(), 16);
}

TEST(LevelSelection, ChoosingAnUnlockedLevelSavesItAndLoadsTheGame) {
    Levels f;
    f.prefs().SetInt(keys::UnlockedMission, 3);
    f.Open();
    EXPECT_EQ(f.locked(), 12);
    f.s->levelButton[2]->Press();
    EXPECT_EQ(f.prefs().GetInt(keys::Level), 3);
    EXPECT_EQ(f.s->levelNum, 3);
    EXPECT_FALSE(f.lockPanel());
    EXPECT_TRUE(f.loadingShown());
    EXPECT_EQ(f.click->playCount(), 1);
    EXPECT_TRUE(f.Loads());
}

TEST(LevelSelection, ALockedChoiceSavesTheLevelOpensThePopUpAndTapToLoadThenLoadsIt) {
    Levels f;
    f.prefs().SetInt(keys::UnlockedMission, 3);
    f.Open();
    f.s->LoadLevel("4");
    EXPECT_EQ(f.prefs().GetInt(keys::Level), 4);
    EXPECT_TRUE(f.lockPanel());
    EXPECT_FALSE(f.loadingShown());
    f.t.Frame(30);
    EXPECT_EQ(f.scene(), "Screen");

    f.s->OkButtonClick();
    EXPECT_FALSE(f.lockPanel());
    EXPECT_EQ(f.click->playCount(), 2);
    // This goes by the saved level and makes no lock check, so level 4 loads with only 3 unlocked.
    // It also leaves the loading panel hidden.
    f.s->TapToLoadButton();
    EXPECT_FALSE(f.loadingShown());
    EXPECT_EQ(f.click->playCount(), 3);
    EXPECT_TRUE(f.Loads());
    EXPECT_EQ(f.prefs().GetInt(keys::Level), 4);
}

TEST(LevelSelection, SelectAndNextUseTheChosenLevel) {
    Levels f;
    f.prefs().SetInt(keys::UnlockedMission, 2);
    f.prefs().SetInt(keys::Level, 9);
    f.Open();
    // Setting levelNum directly skips LoadLevel, so the check compares 5 with the 2 unlocked
    // levels while the saved 9 stays as it was.
    f.s->levelNum = 5;
    f.s->NextButtonFunction();  // checks without saving
    EXPECT_TRUE(f.lockPanel());
    EXPECT_EQ(f.prefs().GetInt(keys::Level), 9);
    f.s->levelNum = 2;
    f.s->Selectlevel();
    EXPECT_EQ(f.prefs().GetInt(keys::Level), 2);
    EXPECT_FALSE(f.lockPanel());
    EXPECT_TRUE(f.Loads());
}

TEST(LevelSelection, UnlockingLetsTheNextLevelPlayWhileItsMarkStillShows) {
    Levels f;
    f.prefs().SetInt(keys::UnlockedMission, 3);
    f.Open();
    // The saved count goes from 3 to 4 and the next lock check uses it, but this call does not
    // redraw the marks, so the one at index 3, for level 4, still shows.
    f.s->Unlocklevelbutton();
    EXPECT_EQ(f.prefs().GetInt(keys::UnlockedMission), 4);
    EXPECT_EQ(f.prefs().GetInt(keys::UnlockLevelAdd), 1);
    EXPECT_TRUE(f.locks[3]->activeSelf());
    f.s->LoadLevel("4");
    EXPECT_FALSE(f.lockPanel());
    EXPECT_TRUE(f.loadingShown());
    EXPECT_TRUE(f.Loads());
}

TEST(LevelSelection, AnArgumentThatIsNotADecimalNumberLogsOneLineAndChangesNothing) {
    for (const char* arg : {"abc", "", "3a", " 3", "4.0", "+", "99999999999"}) {
        SCOPED_TRACE(arg);
        Levels f;
        // With all fifteen levels unlocked, the lock check cannot be what stops the call. The last
        // argument consists of digits only but is too large for a 32-bit int.
        f.prefs().SetInt(keys::UnlockedMission, 15);
        f.Open();
        f.t.ClearLog();
        ASSERT_TRUE(f.s->CallMethod("LoadLevel", std::string(arg)));
        EXPECT_EQ(f.t.Log(),
                  std::vector<std::string>{"LoadLevel: \"" + std::string(arg) + "\" is not a level number"});
        EXPECT_FALSE(f.prefs().HasKey(keys::Level));
        EXPECT_EQ(f.s->levelNum, 1);
        EXPECT_FALSE(f.lockPanel());
        EXPECT_FALSE(f.loadingShown());
        EXPECT_EQ(f.click->playCount(), 0);
    }
}

TEST(LevelSelection, BackLoadsTheGarage) {
    Levels f;
    f.Open();
    f.s->BackButton();
    EXPECT_EQ(f.click->playCount(), 1);
    EXPECT_TRUE(f.loadingShown());
    EXPECT_TRUE(f.Arrives("Truck Selection"));
}

TEST(LevelSelection, EveryEntryStartsAgainFromTheSavedCount) {
    Levels f;
    f.prefs().SetInt(keys::UnlockedMission, 2);
    f.Open();
    f.s->levelNum = 7;
    f.s->Unlocklevelbutton();
    // Turning the object off and on enables the screen again: levelNum drops from 7 to 1 and the
    // count is read as 2 + 1 = 3, so 15 - 3 = 12 marks show.
    f.s->gameObject().SetActive(false);
    f.s->gameObject().SetActive(true);
    EXPECT_EQ(f.s->levelNum, 1);
    EXPECT_EQ(f.s->unlockedLevels(), 3);
    EXPECT_EQ(f.locked(), 12);
}
