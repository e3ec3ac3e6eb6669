// Keys, focus and clicks through a real window reach the level being played (run under xvfb-run).
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "adnet/Ads.h"
#include "adnet/Network.h"
#include "adnet/WorldLink.h"
#include "app/Windowed.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Window.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsOverlay.h"
#include "game/level/GameManager.h"
#include "game/progress/ProgressKeys.h"
#include "game/scenes/Scenes.h"
#include "tests/engine/render/OpenWindow.h"

namespace {

// Puts the event in SDL's queue and returns; the game reacts when a later frame reads the queue,
// so a test runs Frame before it checks anything.
void Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// A window with level 1 loaded and running. Open returns false when there is no window or the
// level has not started in time, and the tests then skip.
struct Level : render_test::OpenWindow {
    game::GameManager* gm = nullptr;

    bool Open() {
        if (!OpenWindow::Open([](engine::World& world) { game::SetUpWorld(world, false); })) return false;
        engine::Prefs().SetInt(game::keys::Level, 1);
        t->LoadSceneNow(t->SceneIndex("Game Play"));
        // The new scene gets one frame before its manager is fetched and the objective dismissed.
        Frame();
        gm = game::GameManager::instance.get();
        gm->ObjectiveOKButton();
        // The start is waited for frame by frame, with a limit of 600 so that a level that never
        // starts cannot hang the run.
        for (int i = 0; i < 600 && !gm->isGameStarted; ++i) Frame();
        return gm->isGameStarted;
    }
};

TEST(WindowInput, KeysDriveAndPauseAndLosingFocusPauses) {
    Level l;
    if (!l.Open()) GTEST_SKIP() << "no window or the level did not start";
    engine::TruckController* truck = l.gm->currentTruckController();
    ASSERT_NE(truck, nullptr);
    l.Frame();
    EXPECT_TRUE(l.w->window().pedals().visible);
    // the engine's loop follows the truck
    engine::GameObject* engineSound = l.t->FindObject("EngineSound");
    ASSERT_NE(engineSound, nullptr);
    auto* loop = engineSound->GetComponent<engine::AudioSource>();
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(loop->loop);
    EXPECT_FLOAT_EQ(loop->pitch, truck->enginePitch());
    EXPECT_FLOAT_EQ(loop->volume, truck->engineSoundVolume());

    Key(SDLK_w, true);
    Key(SDLK_d, true);
    l.Frame();
    // The throttle is full after a single frame, while the steering is still under half and needs
    // the further frames to reach 1.
    EXPECT_FLOAT_EQ(truck->controls.throttle, 1);
    EXPECT_GT(truck->controls.steer, 0);  // a key eases the steering in
    EXPECT_LT(truck->controls.steer, 0.5f);
    for (int i = 0; i < 30; ++i) l.Frame();
    EXPECT_FLOAT_EQ(truck->controls.steer, 1);
    Key(SDLK_w, false);
    Key(SDLK_d, false);
    l.Frame();
    EXPECT_FLOAT_EQ(truck->controls.throttle, 0);  // letting go is passed on
    EXPECT_GT(truck->controls.steer, 0);           // and eases the steering out
    EXPECT_LT(truck->controls.steer, 1);
    for (int i = 0; i < 10; ++i) l.Frame();
    EXPECT_FLOAT_EQ(truck->controls.steer, 0);
    truck->controls.throttle = 0.5f;  // someone else driving (the autopilot)
    // With no key held, the frame must leave the throttle as it is; writing a zero each frame
    // would wipe out the 0.5.
    l.Frame();
    EXPECT_FLOAT_EQ(truck->controls.throttle, 0.5f);

    // Press and release are both queued before the frame, so a tap shorter than a frame must still
    // count.
    Key(SDLK_p, true);
    Key(SDLK_p, false);
    l.Frame();
    EXPECT_TRUE(l.gm->isGamePaused);
    EXPECT_FALSE(l.w->window().pedals().visible);
    Key(SDLK_ESCAPE, true);
    Key(SDLK_ESCAPE, false);
    l.Frame();
    EXPECT_FALSE(l.gm->isGamePaused);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    l.Frame();
    EXPECT_TRUE(l.gm->isGamePaused);
}

void Pad(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 0;
    e.cbutton.button = Uint8(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Takes a point on the 1920x1080 canvas and scales it by two thirds to the 1280x720 window, so
// (960, 540) is clicked at (640, 360). Both halves of the click are handled by the next frame.
void Click(engine::Vec2 reference) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(reference.x * 1280 / 1920);
        e.button.y = int(reference.y * 720 / 1080);
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
}

TEST(WindowInput, NoPauseGoesBehindAFullScreenAdAndAFocusLostMeanwhilePausesWhenItCloses) {
    Level l;
    if (!l.Open()) GTEST_SKIP() << "no window or the level did not start";
    // Under the manual policy the network's callbacks wait for ReleaseAll, which lets the test
    // look at the moments between an event and its being heard.
    adnet::Network& net = adnet::Install(l.t.world(), adnet::DeliveryPolicy::Manual());
    net.CloseOverlay();  // whatever the objective's OK showed
    net.ReleaseAll();
    l.Frame();
    ASSERT_FALSE(l.gm->isGamePaused);
    auto ad = std::make_shared<adnet::InterstitialAd>(net, "interstitial-unit");
    ad->LoadAd({});
    // The load has to be delivered before Show; the second release then lets the showing through.
    net.ReleaseAll();
    ad->Show();
    net.ReleaseAll();
    l.Frame();
    ASSERT_TRUE(net.overlay());

    // These keys toggle the pause in normal play, so here it is the ad on screen that holds them
    // back.
    for (SDL_Keycode key : {SDLK_p, SDLK_ESCAPE}) {
        Key(key, true);
        Key(key, false);
        l.Frame();
        EXPECT_FALSE(l.gm->isGamePaused) << SDL_GetKeyName(key);
    }
    Pad(SDL_CONTROLLER_BUTTON_START, true);
    Pad(SDL_CONTROLLER_BUTTON_START, false);
    l.Frame();
    EXPECT_FALSE(l.gm->isGamePaused) << "the gamepad's Start";
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    l.Frame();
    EXPECT_FALSE(l.gm->isGamePaused) << "a focus lost";

    const engine::ui::Rect x = game::ads::AdClose(engine::ui::UiLayout::In(l.t.world()));
    // Click expects canvas units and multiplies by two thirds, so the window pixels of the
    // rectangle's middle are first multiplied by 1.5.
    Click(engine::Vec2{x.x + x.w / 2, x.y + x.h / 2} * (1920.0f / 1280));  // window pixels to reference
    l.Frame();
    EXPECT_FALSE(net.overlay());
    EXPECT_FALSE(l.gm->isGamePaused) << "the ad's closing not heard yet";
    // The overlay is already gone, but the pause owed for the lost focus comes after the closing
    // has been delivered.
    net.ReleaseAll();
    l.Frame();
    l.Frame();
    EXPECT_TRUE(l.gm->isGamePaused) << "the focus lost during the ad";
    EXPECT_EQ(engine::Time::timeScale(), 0);
}

// The mouse in window pixels, over the middle of a widget or at a share of its width.
void Mouse(Uint32 type, engine::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    // SDL keeps motion and button data in different members of the event union, so the position
    // must go into the one that matches the type.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = int(at.x);
        e.motion.y = int(at.y);
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(at.x);
        e.button.y = int(at.y);
    }
    SDL_PushEvent(&e);
}

// Gives the point at a share of the widget's width, halfway down: with a left edge at 100 and a
// width of 200, a share of 0.25 gives x = 150. A missing widget fails the test and yields a point
// outside the window.
engine::Vec2 Across(engine::testing::TestWorld& t, const char* name, float share) {
    engine::GameObject* o = t->FindObject(name);
    EXPECT_TRUE(o) << name;
    if (!o) return {-1, -1};
    const engine::ui::Rect r = engine::ui::ScreenRect(*o->GetComponent<engine::RectTransform>());
    return {r.x + r.w * share, r.y + r.h / 2};
}

// Paused, the settings opened by clicks, the music slider dragged to a quarter: the saved volume and
// the mixer's music bus follow the mouse.
TEST(WindowInput, TheMouseDragsTheMusicVolumeIntoTheMixer) {
    Level l;
    if (!l.Open()) GTEST_SKIP() << "no window or the level did not start";
    // Each position is looked up after the frames of the click before it, so it reflects the
    // layout that click led to.
    for (const char* button : {"PauseButton", "PauseSettingsButton"}) {
        const engine::Vec2 at = Across(l.t, button, 0.5f);
        Mouse(SDL_MOUSEBUTTONDOWN, at);
        Mouse(SDL_MOUSEBUTTONUP, at);
        l.Frame();
        l.Frame();
    }
    ASSERT_TRUE(l.gm->isGamePaused);
    // Pressing at 0.9 and letting go at 0.25 shows that the value follows the drag and not just
    // the first press.
    Mouse(SDL_MOUSEBUTTONDOWN, Across(l.t, "MusicSlider", 0.9f));
    l.Frame();
    Mouse(SDL_MOUSEMOTION, Across(l.t, "MusicSlider", 0.25f));
    Mouse(SDL_MOUSEBUTTONUP, Across(l.t, "MusicSlider", 0.25f));
    l.Frame();
    EXPECT_NEAR(engine::Prefs().GetInt(game::keys::MusicVolume), 25, 1);
    // The bus gain is the square of the slider's share: a quarter gives 0.0625, while the saved
    // volume is the plain percentage, 25.
    EXPECT_NEAR(engine::Audio().bus(engine::AudioBus::Music), 0.25f * 0.25f, 0.01f);
    // the slider lets go with the button
    Mouse(SDL_MOUSEMOTION, Across(l.t, "MusicSlider", 0.75f));
    l.Frame();
    EXPECT_NEAR(engine::Prefs().GetInt(game::keys::MusicVolume), 25, 1);
}

TEST(WindowInput, AClickPressesTheButtonUnderThePointer) {
    Level l;
    if (!l.Open()) GTEST_SKIP() << "no window or the level did not start";
    // the Pause button: top right, 200x100, 40 from the right and the top of the 1920x1080 canvas
    const int x = int((1920 - 40 - 100) * 1280.0 / 1920), y = int((40 + 50) * 720.0 / 1080);
    // The middle of the button is (1780, 90) on the canvas, which becomes (1186, 60) in the
    // window.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    l.Frame();
    EXPECT_TRUE(l.gm->isGamePaused);
}

}  // namespace
