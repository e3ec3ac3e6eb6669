/*
 * Builds the menu scenes with the game's own builders and checks the truck catalogue, the widgets
 * the builders wire up, the level badges, the sprites and the music. Catalogue text is parsed into
 * TruckSpec entries or one error message, and the garage builder turns those entries into truck
 * objects. Most scene tests go through Built, which opens a single scene and runs its first frame;
 * others use SetUpWorld to get the game's full list of scenes. Tests set preferences to steer a
 * screen and read them back to see what it saved.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixer.h"
#include "engine/audio/Synth.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Widgets.h"
#include "game/common/SceneNames.h"
#include "game/common/WidgetKit.h"
#include "game/menus/LevelsSelection.h"
#include "game/menus/MainMenuCameraController.h"
#include "game/menus/MainMenue.h"
#include "game/menus/TruckInfoScript.h"
#include "game/menus/TrucksSelection.h"
#include "game/progress/ProgressKeys.h"
#include "game/rewards/ClaimRewardPanel.h"
#include "game/rewards/DailyRewardds.h"
#include "game/rewards/RewardsPanel.h"
#include "game/scenes/MenuScenes.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/TruckCatalogue.h"

using game::TruckSpec;

namespace {

// The catalogue as shipped.
std::vector<TruckSpec> Shipped() {
    // Expectations are computed from this list rather than from fixed prices, so the catalogue can
    // be retuned without editing most tests. value() requires that the file parses.
    return game::LoadTruckCatalogue(game::ContentPath("trucks.json")).value();
}

// Keeps the first button whose object has this name; the walk goes on after a match, so the !found
// test is what stops a later one from replacing it. Gives null when there is none, and the callers
// press the result unchecked, so the name has to exist in the scene.
engine::Button* ButtonNamed(engine::World& w, const std::string& name) {
    engine::Button* found = nullptr;
    w.ForEachBehaviour([&](engine::Behaviour& b) {
        if (auto* button = dynamic_cast<engine::Button*>(&b);
            button && !found && button->gameObject().name() == name)
            found = button;
    });
    return found;
}

template <class T>
T* Live(engine::World& w) {
    return w.FindObjectOfType<T>();
}

// One scene built by a builder, opened as the game opens it.
struct Built {
    // The builder runs inside the constructor, so a test's lambda may capture its locals by
    // reference. By the time the constructor returns, the first frame has run as well.
    engine::testing::TestWorld t;
    explicit Built(std::function<void(engine::World&)> build) {
        t->RegisterScene({"Built", std::move(build)});
        t->LoadSceneNow(0);
        t.Frame();
    }
    // Looks at each root and then below it, and also finds inactive objects, which the checks on
    // hidden marks and panels need. The const_cast is there because the world is reached through a
    // non-const operator.
    engine::GameObject* Find(const std::string& name) const {
        for (engine::GameObject* root : const_cast<Built*>(this)->t->Roots()) {
            if (root->name() == name) return root;
            if (engine::GameObject* o = root->Find(name)) return o;
        }
        return nullptr;
    }
};

}  // namespace

TEST(TruckCatalogue, TheShippedCatalogueStartsFreeAndEndsWithMostOfTheGame) {
    const std::vector<TruckSpec> trucks = Shipped();
    ASSERT_GE(trucks.size(), 6u);
    EXPECT_EQ(trucks.front().price, 0);
    // Strictly rising, so two trucks at the same price fail too.
    for (size_t i = 1; i < trucks.size(); ++i)
        EXPECT_GT(trucks[i].price, trucks[i - 1].price) << trucks[i].name;
    // a completed level pays 200..898: the last truck costs most of one pass through the 15 levels
    const double onePass = 15 * (200 + 898) / 2.0;
    // With the figures above, onePass is 15 * 549 = 8235, so the last price must lie above 6176.25
    // and below 13470, the most that 15 levels can pay.
    EXPECT_GT(trucks.back().price, 0.75 * onePass);
    EXPECT_LT(trucks.back().price, 15 * 898);
    for (const TruckSpec& t : trucks) {
        EXPECT_GT(t.mass, 0) << t.name;
        EXPECT_GT(t.engineForce, 0) << t.name;
    }
}

TEST(TruckCatalogue, ReadsEveryField) {
    const auto parsed = game::ParseTruckCatalogue(
        R"({"trucks": [{"name": "A", "price": 0, "colour": [0.5, 0.25, 1], "bodySize": [2, 1.5, 7],
                        "mass": 5000, "engineForce": 20000},
                       {"name": "B", "price": 10, "colour": [0, 0, 0, 0.5], "bodySize": [3, 1, 9],
                        "mass": 7000.5, "engineForce": 30000}]})",
        "t.json");
    ASSERT_TRUE(parsed) << parsed.error();
    const std::vector<TruckSpec>& trucks = *parsed;
    ASSERT_EQ(trucks.size(), 2u);
    EXPECT_EQ(trucks[0].name, "A");
    // Three colour numbers give an alpha of 1; the second truck's fourth number sets it to 0.5.
    // The fractions used here are exact in binary, so plain equality works.
    EXPECT_EQ(trucks[0].colour, engine::Vec4(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(trucks[0].bodySize, engine::Vec3(2, 1.5f, 7));
    EXPECT_EQ(trucks[1].price, 10);
    EXPECT_EQ(trucks[1].colour.a, 0.5f);
    EXPECT_EQ(trucks[1].mass, 7000.5f);
    EXPECT_EQ(trucks[1].engineForce, 30000);
}

TEST(TruckCatalogue, AFaultNamesTheFileTheEntryAndTheProblem) {
    // The valid remainder of an entry, so that a case built with it has only the fault it spells
    // out.
    const std::string good = R"("colour": [1, 1, 1], "bodySize": [2, 1, 8], "mass": 1, "engineForce": 1)";
    struct Case {
        std::string text, message;
    };
    // The first text is 12 bytes long, so the fault is reported at byte 13, just past its end.
    // Entries are counted from 0, and the truck's name joins the message once it is known, which
    // is why the entry without a name shows its index alone. The price limit is the largest 32-bit
    // int.
    const Case cases[] = {
        {"{\"trucks\": [", "t.json: not valid JSON at byte 13"},
        {"[]", "t.json: top level: expected an object with a \"trucks\" list"},
        {"{\"truck\": []}", "t.json: top level: expected a \"trucks\" list"},
        {"{\"trucks\": []}", "t.json: top level: \"trucks\" lists no truck"},
        {"{\"trucks\": [7]}", "t.json: trucks[0]: a truck must be an object"},
        {"{\"trucks\": [{\"price\": 0, " + good + "}]}", "t.json: trucks[0]: \"name\" is missing"},
        {"{\"trucks\": [{\"name\": \"A\", \"price\": 5, " + good + "}]}",
         "t.json: trucks[0] (\"A\"): the first truck is always owned, so its \"price\" must be 0"},
        {"{\"trucks\": [{\"name\": \"A\", \"price\": 0, " + good + "}, {\"name\": \"B\", \"price\": -1, " +
             good + "}]}",
         "t.json: trucks[1] (\"B\"): \"price\" must be a whole number from 0 to 2147483647"},
        {"{\"trucks\": [{\"name\": \"A\", \"price\": 0, " + good + "}, {\"name\": \"B\", \"price\": 2.5, " +
             good + "}]}",
         "t.json: trucks[1] (\"B\"): \"price\" must be a whole number from 0 to 2147483647"},
        {"{\"trucks\": [{\"name\": \"A\", \"price\": 0, " + good + "}, {\"name\": \"A\", \"price\": 3, " +
             good + "}]}",
         "t.json: trucks[1] (\"A\"): another truck has the same name"},
        {"{\"trucks\": [{\"name\": \"A\", \"price\": 0, \"colour\": [1, 2, 0], \"bodySize\": [2, 1, 8], "
         "\"mass\": 1, "
         "\"engineForce\": 1}]}",
         "t.json: trucks[0] (\"A\"): \"colour\" must be 3 or 4 numbers from 0 to 1 (red, green, blue[, "
         "alpha])"},
        {"{\"trucks\": [{\"name\": \"A\", \"price\": 0, \"colour\": [1, 1, 1], \"bodySize\": [2, 0, 8], "
         "\"mass\": 1, "
         "\"engineForce\": 1}]}",
         "t.json: trucks[0] (\"A\"): \"bodySize\" must be 3 numbers above 0 (width, height, length in "
         "metres)"},
        {"{\"trucks\": [{\"name\": \"A\", \"price\": 0, \"colour\": [1, 1, 1], \"bodySize\": [2, 1, 8], "
         "\"mass\": 0, "
         "\"engineForce\": 1}]}",
         "t.json: trucks[0] (\"A\"): \"mass\" must be a number above 0"},
        {"{\"trucks\": [{\"name\": \"A\", \"price\": 0, \"colour\": [1, 1, 1], \"bodySize\": [2, 1, 8], "
         "\"mass\": 1}]}",
         "t.json: trucks[0] (\"A\"): \"engineForce\" is missing"},
        {"{\"trucks\": [{\"name\": \"A\", \"price\": 0, \"colour\": [1, 1, 1], \"bodySize\": [2, 1, 8], "
         "\"mass\": 1, "
         "\"engineForce\": 1, \"speed\": 3}]}",
         "t.json: trucks[0] (\"A\"): unknown field \"speed\""},
    };
    for (const Case& c : cases) {
        // The text comes straight from the case; the file name is passed only to appear in the
        // message.
        const auto trucks = game::ParseTruckCatalogue(c.text, "t.json");
        ASSERT_FALSE(trucks) << "accepted " << c.text;
        EXPECT_EQ(trucks.error(), c.message) << c.text;
    }
}

TEST(TruckCatalogue, AMissingFileIsNamed) {
    const auto trucks = game::LoadTruckCatalogue("/nonexistent/trucks.json");
    ASSERT_FALSE(trucks);
    // The same "file: problem" form as a parse error, so a caller can log either one unchanged.
    EXPECT_EQ(trucks.error(), "/nonexistent/trucks.json: cannot be read");
}

TEST(MenuScenes, TheGarageHoldsTheCatalogueInOrderWithItsPrices) {
    const auto specs = Shipped();
    Built b([&](engine::World& w) { game::BuildTruckSelection(w, specs); });
    auto* garage = Live<game::TrucksSelection>(b.t.world());
    ASSERT_TRUE(garage);
    ASSERT_EQ(garage->trucks.size(), specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        EXPECT_EQ(garage->trucks[i]->name(), specs[i].name);
        EXPECT_EQ(garage->trucks[i]->GetComponent<game::TruckInfoScript>()->price, specs[i].price);
        // Only the first truck is shown when the garage opens; the others exist but are inactive.
        EXPECT_EQ(garage->trucks[i]->activeSelf(), i == 0);
    }
    // Each reference must have been filled in by the builder, since the screen's methods reach
    // these objects through them.
    for (const auto* field : {&garage->loadingPanel, &garage->selectBtn, &garage->insufficientCashPanel,
                              &garage->unlockPanel, &garage->buyButton, &garage->leftArrow,
                              &garage->rightArrow, &garage->showAdsDialogue, &garage->priceimage})
        EXPECT_TRUE(field->get());
    EXPECT_TRUE(garage->loadingBar && garage->loadingPercentageText && garage->Earning && garage->Cash);
    EXPECT_EQ(garage->Cash->text, "0 $");
}

TEST(MenuScenes, TheOffersDeclineClosesTheOfferOnly) {
    Built b([](engine::World& w) { game::BuildTruckSelection(w, Shipped()); });
    auto* garage = Live<game::TrucksSelection>(b.t.world());
    ButtonNamed(b.t.world(), "FreeCashButton")->Press();
    ASSERT_TRUE(garage->showAdsDialogue->activeSelf());
    ButtonNamed(b.t.world(), "NoWatchVideoButton")->Press();
    EXPECT_FALSE(garage->showAdsDialogue->activeSelf());
    EXPECT_TRUE(garage->isActiveAndEnabled());
    // Changing the cash after the offer has closed shows that the garage itself is still running:
    // its text has to follow on the next frame.
    engine::Prefs().SetInt(game::keys::TotalCash, 12);
    b.t.Frame();
    EXPECT_EQ(garage->Earning->text, "12 $");
}

TEST(MenuScenes, TheGaragesRefreshWritesOverThePurchaseTweenEveryFrame) {
    Built b([](engine::World& w) { game::BuildTruckSelection(w, Shipped()); });
    engine::Prefs().SetInt(game::keys::TotalCash, 2000);
    auto* garage = Live<game::TrucksSelection>(b.t.world());
    ButtonNamed(b.t.world(), "RightArrow")->Press();
    ButtonNamed(b.t.world(), "BuyButton")->Press();
    // The right arrow moves from truck 0 to truck 1, so that truck's price is what the purchase
    // takes. This needs a price of at most 2000 in the catalogue.
    const std::string left = std::to_string(2000 - Shipped()[1].price);
    for (int frame = 0; frame < 30; ++frame) {
        b.t.Frame();
        // The text must already be the final balance on each of the 30 frames; a single in-between
        // value from the counting animation would fail.
        EXPECT_EQ(garage->Earning->text, left + " $") << frame;
    }
}

TEST(MenuScenes, ABrokenCatalogueIsLoggedAndTheGarageOpensEmpty) {
    const auto dir = std::filesystem::temp_directory_path() / "roadhaul-broken-content";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the builder reads the file.
    std::ofstream(dir / "trucks.json") << "{\"trucks\": []}";
    // The variable must be set before Built, whose constructor loads the catalogue, and is removed
    // right after so that later tests in the same process read the shipped content again.
    setenv("ROADHAUL_CONTENT_DIR", dir.c_str(), 1);
    Built b([](engine::World& w) { game::BuildTruckSelection(w); });
    unsetenv("ROADHAUL_CONTENT_DIR");
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(b.t.Logged((dir / "trucks.json").string() + ": top level: \"trucks\" lists no truck"));
    auto* garage = Live<game::TrucksSelection>(b.t.world());
    ASSERT_TRUE(garage);
    EXPECT_TRUE(garage->trucks.empty());
    // With no trucks there is no next index to move to; the call must simply do nothing harmful
    // before Next goes on to the loading panel.
    garage->RightButton();
    garage->Next();  // truck 0 is owned, even when there is none to show
    EXPECT_TRUE(garage->loadingPanel->activeSelf());
}

TEST(MenuScenes, FifteenLevelButtonsEachWithItsNumberAndLockMark) {
    Built b([](engine::World& w) { game::BuildLevelsSelection(w); });
    auto* screen = Live<game::LevelsSelection>(b.t.world());
    ASSERT_EQ(screen->levelButton.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        engine::Button* button = screen->levelButton[static_cast<size_t>(i)].get();
        EXPECT_EQ(button->Label(), std::to_string(i + 1));
        ASSERT_GE(button->gameObject().childCount(), 2u);
        EXPECT_EQ(button->gameObject().GetChild(1)->name(), "Lock " + std::to_string(i + 1));
        // Nothing was saved, so the screen starts with one unlocked level and only the mark at
        // index 0 is hidden.
        EXPECT_EQ(button->gameObject().GetChild(1)->activeSelf(), i != 0);
    }
    screen->levelButton[0]->Press();
    EXPECT_EQ(engine::Prefs().GetInt(game::keys::Level), 1);
    EXPECT_TRUE(screen->loading->activeSelf());
}

TEST(MenuScenes, LevelButtonsShowTheirNamesGreyWhenLockedAndStarsFromTheBestFinish) {
    struct Case {
        int best;  // -1: never finished
        int stars;
        bool locked;
    };
    // Three levels are unlocked, so the last two are locked. With thresholds 0, 30 and 60, a best
    // of 60 earns 3 stars, 59 earns 2 and 0 earns 1, while a level never finished has 0. The fifth
    // level keeps its 3 stars from a best of 70, though its lock hides them.
    const Case cases[] = {{60, 3, false}, {59, 2, false}, {0, 1, false}, {-1, 0, true}, {70, 3, true}};
    std::vector<game::LevelChoice> levels;
    for (int i = 0; i < 5; ++i) levels.push_back({"Road " + std::to_string(i + 1), {0, 30, 60}});
    Built b([&](engine::World& w) {
        // Saved before the builder runs, so the screen finds the unlocked count and the best times
        // as it opens. A best of -1 leaves its key unset, which is different from a saved 0.
        engine::Prefs().SetInt(game::keys::UnlockedMission, 3);
        for (int i = 0; i < 5; ++i)
            if (cases[i].best >= 0) engine::Prefs().SetInt(game::keys::BestTimeLeftKey(i + 1), cases[i].best);
        game::BuildLevelsSelection(w, levels);
    });
    auto* screen = Live<game::LevelsSelection>(b.t.world());
    ASSERT_EQ(screen->badges.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(b.Find("LevelName " + n)->GetComponent<engine::Text>()->text, "Road " + n);
        EXPECT_EQ(screen->levelButton[size_t(i)]->Label(), n);  // the caption the scenarios click
        EXPECT_EQ(b.Find("Lock " + n)->activeSelf(), c.locked) << n;
        const engine::Vec4 face =
            screen->levelButton[size_t(i)]->owner()->GetComponent<engine::Image>()->color;
        // The face has the normal button colour exactly when the level is unlocked.
        EXPECT_EQ(face == game::kit::kButtonColour, !c.locked) << n;
        EXPECT_EQ(b.Find("Stars " + n)->activeSelf(), !c.locked) << n;
        EXPECT_EQ(screen->StarsOf(i + 1), c.stars) << n;
        // Counts the stars drawn at full alpha; an unearned star is still there but fainter. The
        // count is compared only for unlocked levels, as the whole row is hidden on locked ones.
        int lit = 0;
        for (int s = 1; s <= 3; ++s)
            lit += b.Find("Star " + n + "." + std::to_string(s))->GetComponent<engine::Image>()->color.a == 1;
        if (!c.locked) {
            EXPECT_EQ(lit, c.stars) << n;
        }
    }
}

TEST(LevelsSelection, StarsCountTheThresholdsTheBestFinishReached) {
    struct Case {
        int best;
        std::array<float, 3> thresholds;
        int stars;
    };
    // A threshold counts when it is equalled: 29 gives 1 star and 30 gives 2. Equal thresholds are
    // each counted, so 20 against 20, 20, 20 gives 3, and 5 against 10, 20, 30 gives none.
    for (const Case& c : {Case{0, {0, 30, 60}, 1}, Case{29, {0, 30, 60}, 1}, Case{30, {0, 30, 60}, 2},
                          Case{600, {0, 30, 60}, 3}, Case{5, {10, 20, 30}, 0}, Case{20, {20, 20, 20}, 3}})
        EXPECT_EQ(game::LevelsSelection::StarsFor(c.best, c.thresholds), c.stars) << c.best;
}

// Every scene draws only the pictures the interface can paint.
TEST(MenuScenes, NoSceneNamesAnUnknownSprite) {
    engine::testing::TestWorld t;
    game::SetUpWorld(t.world(), true);
    // Going by index covers every scene that SetUpWorld registered, so a scene added there is
    // checked without a change here.
    for (int i = 0; i < t->sceneCount(); ++i) {
        t->LoadSceneNow(i);
        t.Frame();
        EXPECT_EQ(engine::UnknownSprites(t.world()), std::vector<std::string>{}) << t->activeScene().name;
    }
}

// Each menu plays its music from its first frame, through the music bus, at the saved volume
// that the game read as it started.
TEST(MenuScenes, EveryMenuPlaysItsMusicFromItsFirstFrame) {
    engine::testing::TestWorld t;
    // The volume has to be saved before SetUpWorld, which reads it. The bus level is not
    // proportional to it: 50 gives 0.25, the square of 0.5, rather than 0.5.
    engine::Prefs().SetInt(game::keys::MusicVolume, 50);
    game::SetUpWorld(t.world(), true);
    EXPECT_FLOAT_EQ(engine::Audio().bus(engine::AudioBus::Music), 0.25f);
    for (const char* scene :
         {game::scenes::kMainMenu, game::scenes::kTruckSelection, game::scenes::kLevelsSelection}) {
        t->LoadSceneNow(t->SceneIndex(scene));
        t.Frame();
        engine::GameObject* music = t->FindObject("MenuMusic");
        ASSERT_TRUE(music) << scene;
        auto* source = music->GetComponent<engine::AudioSource>();
        ASSERT_TRUE(source && source->clip) << scene;
        EXPECT_EQ(source->clip->name, "Menu music") << scene;
        // The clip must go through the music bus, or the saved music volume would not apply to it.
        EXPECT_EQ(source->bus, engine::AudioBus::Music) << scene;
        EXPECT_TRUE(source->loop) << scene;
        EXPECT_TRUE(source->isPlaying()) << scene;
    }
}

// Through the menus the one track goes on; the level's music comes in over it as it fades.
TEST(MenuScenes, TheMenusCarryTheirTrackOnAndTheLevelsMusicCrossesOverIt) {
    engine::testing::TestWorld t;
    game::SetUpWorld(t.world(), true);
    auto mixer = std::make_shared<engine::SoftMixer>();
    // The mixer asks for sound data by clip, and the synthesiser makes it from the clip's name, so
    // no audio files or sound device are needed.
    mixer->clipFor = [](const engine::ClipRef& c) { return engine::Synth::Clip(c->name); };
    engine::Audio().mixer = mixer;
    // Room for 4410 stereo frames, two floats each, which is a tenth of a second at 44100 frames
    // per second.
    std::vector<float> out(2 * 4410);
    const struct {
        const char* scene;
        size_t music;  // voices on the music bus after its first frame
    } steps[] = {
        {game::scenes::kMainMenu, 1},
        {game::scenes::kTruckSelection, 1},
        {game::scenes::kLevelsSelection, 1},
        {game::scenes::kGamePlay, 2},
    };
    for (const auto& step : steps) {
        t->LoadSceneNow(t->SceneIndex(step.scene));
        t.Frame();
        // Mixing after each scene's first frame lets the voices advance. A count of 1 in all three
        // menus means that no second copy of the track was started; in the level, the fading menu
        // track and the new one make 2.
        mixer->Mix(out.data(), 4410);
        EXPECT_EQ(mixer->voiceCount(engine::AudioBus::Music), step.music) << step.scene;
    }
    // Ten mixes of 4410 frames make 44100, a full second, after which only the level's track may
    // remain.
    for (int i = 0; i < 10; ++i) mixer->Mix(out.data(), 4410);  // the fade's second
    EXPECT_EQ(mixer->voiceCount(engine::AudioBus::Music), 1u);
}

TEST(MenuScenes, TheMainMenuLeavesTheDailyRewardPanelToItsFillerAndOpensItOnClick) {
    engine::GameObject* filled = nullptr;
    Built b([&](engine::World& w) {
        // The filler only records the panel it is given, so the checks below can show that the
        // panel in the scene, the one handed over and the one the menu opens are the same object.
        game::BuildMainMenu(w, [&](engine::World&, engine::GameObject* p) { filled = p; });
    });
    engine::GameObject* panel = b.Find("DailyRewardPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(filled, panel);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(game::MainMenue::instance->dailyRewardsPanel.get(), panel);
    ButtonNamed(b.t.world(), "DailyRewardsButton")->Press();
    EXPECT_TRUE(panel->activeSelf());

    auto* cams = Live<game::MainMenuCameraController>(b.t.world());
    ASSERT_TRUE(cams);
    EXPECT_TRUE(cams->cam1->activeSelf());
    EXPECT_FALSE(cams->cam2->activeSelf() || cams->cam3->activeSelf() || cams->cam4->activeSelf());
    // The third view must turn on cam3 and also turn off cam1, which was active from the start.
    ButtonNamed(b.t.world(), "ViewButton3")->Press();
    EXPECT_TRUE(cams->cam3->activeSelf());
    EXPECT_FALSE(cams->cam1->activeSelf());
}

TEST(MenuScenes, TheMainMenusCalendarRunsWhileClosedAndItsPopUpNeverCoversTheMenu) {
    engine::testing::TestWorld t;
    t->RegisterScene({"Main Menu", [](engine::World& w) {
                          game::BuildMainMenu(w, [](engine::World& w2, engine::GameObject* panel) {
                              game::FillDailyRewardsPanel(w2, panel);
                          });
                      }});
    t->LoadSceneNow(0);
    // True only when a touch at the button's centre lands on that very button, so anything on top
    // that takes touches makes it false. The name must exist, as the result of ButtonNamed is used
    // unchecked.
    auto clickable = [&](const std::string& name) {
        engine::Button* b = ButtonNamed(t.world(), name);
        const auto centre = b->owner()->GetComponent<engine::RectTransform>()->WorldRect().center();
        return engine::HitTest(t.world(), centre) == b;
    };
    // The pop-up is active until its first frame so that it registers, yet takes no touches.
    ASSERT_TRUE(game::ClaimRewardPanel::instance);
    EXPECT_TRUE(game::ClaimRewardPanel::instance->owner()->activeSelf());
    EXPECT_TRUE(clickable("PlayButton"));
    t.Frame();
    EXPECT_FALSE(game::ClaimRewardPanel::instance->owner()->activeSelf());

    auto* calendar = Live<game::DailyRewardds>(t.world());
    ASSERT_TRUE(calendar);
    // The calendar is enabled while the panel is inactive in the hierarchy, so the component
    // cannot sit on the panel or below it; moving it there would stop it whenever the panel is
    // closed.
    EXPECT_FALSE(game::MainMenue::instance->dailyRewardsPanel->activeInHierarchy());
    EXPECT_TRUE(calendar->isActiveAndEnabled());
    EXPECT_EQ(calendar->rewardPrefabs.size(), 8u);
    EXPECT_EQ(calendar->status->text, "Claim Your Reward! ");

    ButtonNamed(t.world(), "DailyRewardsButton")->Press();
    ASSERT_TRUE(clickable("ClaimButton"));
    // The open panel has to take the touches over the menu's buttons as well as show its own.
    for (const char* under : {"PlayButton", "SettingsButton"}) EXPECT_FALSE(clickable(under)) << under;
    ButtonNamed(t.world(), "ClaimButton")->Press();
    // The first claim pays 100 into the saved earnings, which started out empty.
    EXPECT_EQ(engine::Prefs().GetInt(game::keys::TotalEarning), 100);
    ButtonNamed(t.world(), "DailyRewardsCloseButton")->Press();
    // The panel is closed again at this point. The clock moves on and the world keeps running, and
    // the status must offer a claim without the calendar having been reopened, while nothing
    // covers the play button.
    t.AdvanceClock(24);
    t.Advance(2.1);
    EXPECT_TRUE(clickable("PlayButton"));
    EXPECT_EQ(calendar->status->text, "Claim Your Reward! ");
}
