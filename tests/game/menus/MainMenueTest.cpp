/*
 * Drives the main menu through its button handlers and checks the earnings text, the loading and
 * quit panels, the sounds and the addresses it opens. Menu supplies the widgets and inherits the
 * sound sources and the target scenes from MenuStage, so a load can be followed until its scene is
 * active. Everything hangs on Open: before it, menu is null and no handler can be called.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/core/Time.h"
#include "game/menus/MainMenue.h"

using game::MainMenue;

namespace {

struct Menu : MenuStage {
    MainMenue* menu = nullptr;
    Menu()
        : MenuStage([this](MenuStage& s) {
              menu = s.Create("MainMenue")->AddComponent<MainMenue>();
              menu->loading = s.Inactive("Loading");
              menu->exitDialogue = s.Inactive("ExitDialogue");
              menu->loadingbar = s.Bar();
              menu->loadingPercentageText = s.TextOn("Percent");
              // The placeholder differs from any amount, so reading "0 $" later shows that the
              // menu replaced it.
              menu->Earning = s.TextOn("Earning", "scene text");
          }) {}
    std::string earning() const { return menu->Earning->text; }
};

}  // namespace

TEST(MainMenu, AMissingTotalEarningShowsZeroAndTheTextFollowsTheKeyEveryFrame) {
    Menu m;
    m.Open();
    EXPECT_EQ(MainMenue::instance.get(), m.menu);
    EXPECT_EQ(m.earning(), "0 $");  // from the moment it wakes
    m.prefs().SetInt(game::keys::TotalEarning, 1250);
    m.t.Frame();
    EXPECT_EQ(m.earning(), "1250 $");
    m.prefs().SetInt(game::keys::TotalEarning, -100);  // a refuel can take it below 0
    m.t.Frame();
    EXPECT_EQ(m.earning(), "-100 $");
}

TEST(MainMenu, StartsTheClock) {
    Menu m;
    // The clock is stopped before the screen opens, as a paused game would leave it, so the 1 can
    // only come from the menu.
    engine::Time::setTimeScale(0);
    m.Open();
    m.t.Frame();
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(MainMenu, PlayShowsTheLoadingPanelAndLoadsTheGarage) {
    Menu m;
    m.Open();
    m.t.Frame();
    m.menu->PlayButton();
    // Play has its own sound source; the other buttons tested here count on click.
    EXPECT_EQ(m.play->playCount(), 1);
    EXPECT_TRUE(m.menu->loading->activeSelf());
    EXPECT_EQ(m.menu->loadingPercentageText->text, " 0%");
    EXPECT_TRUE(m.Arrives("Truck Selection"));
}

TEST(MainMenu, DecliningTheQuitDialogLeavesTheMenuAsItWas) {
    Menu m;
    m.prefs().SetInt(game::keys::TotalEarning, 40);
    m.Open();
    m.t.Frame();
    m.menu->Exitbtn();
    EXPECT_TRUE(m.menu->exitDialogue->activeSelf());
    m.menu->NoButton();
    m.t.Frame(30);
    EXPECT_FALSE(m.menu->exitDialogue->activeSelf());
    EXPECT_FALSE(m.menu->loading->activeSelf());
    EXPECT_FALSE(m.t->quitRequested());
    EXPECT_EQ(m.scene(), "Screen");
    EXPECT_EQ(m.earning(), "40 $");
    // One click for Exitbtn and one for NoButton.
    EXPECT_EQ(m.click->playCount(), 2);
}

TEST(MainMenu, AcceptingTheQuitDialogQuits) {
    Menu m;
    m.Open();
    m.menu->Exitbtn();
    m.menu->YesButton();
    EXPECT_TRUE(m.t->quitRequested());
    EXPECT_EQ(m.click->playCount(), 2);
}

TEST(MainMenu, PrivacyPlaysTheClick) {
    Menu m;
    m.Open();
    m.menu->OpenPrivacy();
    EXPECT_EQ(m.click->playCount(), 1);
}

TEST(MainMenu, OpenUrlHandsOnWebAndMailAddressesOnly) {
    Menu m;
    m.Open();
    // Besides other schemes, the list holds a web address followed by a space and more text, one
    // with a single slash, and an empty string; a right start alone is not enough.
    const char* refused[] = {
        "file:///etc/passwd", "javascript:alert(1)",     "$(reboot)", "https://roadhaul.example/; rm -rf ~",
        "; xdg-open /bin/sh", "https:/roadhaul.example", ""};
    int clicks = 0;
    for (const char* url : refused) {
        // Clearing the log each round lets the check demand exactly one line. The click still
        // plays for a refused address, so the count rises by one every time.
        m.t.ClearLog();
        m.menu->OpenURL(url);
        EXPECT_EQ(m.click->playCount(), ++clicks) << url;
        EXPECT_EQ(m.t.Log(),
                  std::vector<std::string>{"OpenURL refused an address that is not http, https or mailto"})
            << url;
    }
    for (const char* url : {"https://roadhaul.example/rate", "mailto:support@roadhaul.example"}) {
        m.t.ClearLog();
        m.menu->CallMethod("OpenURL", std::string(url));  // as a button passes its argument
        EXPECT_EQ(m.t.Log(), std::vector<std::string>{std::string("opened ") + url});
    }
}
