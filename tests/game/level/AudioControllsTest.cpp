/*
 * Exercises AudioControlls, the object that plays the clicks, jingles, horn and radio. SoundPlayer
 * builds one with silent clips; a test runs a frame, calls an operation and reads play counts,
 * clips and buses from the sources. Horn and radio share one source, which is why several tests
 * look at the first source on the object. The last test uses the full level fixture to see how the
 * radio and the background music affect each other.
 */
#include <gtest/gtest.h>

#include <set>

#include "LevelFixture.h"
#include "engine/core/Random.h"

using engine::AudioSource;
using game::AudioControlls;

namespace {

// A sound player with every source wired, the radio and horn source first on its object.
struct SoundPlayer {
    // Owns the objects behind the raw pointers below. It is declared first, so it is made before
    // them and destroyed after them.
    engine::testing::TestWorld t;
    AudioControlls* sounds = nullptr;
    AudioSource* first = nullptr;
    std::vector<engine::ClipRef> radio{engine::AudioClip::Silent("Radio 1", 2),
                                       engine::AudioClip::Silent("Radio 2", 2),
                                       engine::AudioClip::Silent("Radio 3", 2)};
    engine::ClipRef hornClip = engine::AudioClip::Silent("Horn", 2);

    SoundPlayer() {
        engine::World::BuildScope scope(t.world());
        engine::GameObject* o = t.Create("SoundPlayer");
        // Must be added before the other sources: the horn and the radio use the first AudioSource
        // on the object.
        first = o->AddComponent<AudioSource>();
        sounds = o->AddComponent<AudioControlls>();
        // typeClip is left unset on purpose of the table below: without a source of its own the
        // typewriter's tick is played on playClip.
        for (auto* field :
             {&sounds->levelCompleteClip, &sounds->levelFailedClip, &sounds->playClip, &sounds->clickClip,
              &sounds->settingsClickClip, &sounds->starClip, &sounds->truckselectbtn})
            *field = o->AddComponent<AudioSource>();
        sounds->radioClips = radio;
        sounds->HornClip = {hornClip};
    }
};

}  // namespace

TEST(SoundPlayer, EachOperationStartsItsOwnSource) {
    SoundPlayer p;
    p.t.Frame();
    ASSERT_EQ(AudioControlls::instance.get(), p.sounds);
    AudioControlls& s = *p.sounds;
    const std::pair<const char*, engine::Ref<AudioSource>> cases[] = {
        {"PlayClickClipSound", s.clickClip},
        {"PlaySettingsClickSound", s.settingsClickClip},
        {"PlayLevelCompleteSound", s.levelCompleteClip},
        {"PlayLevelFailedSound", s.levelFailedClip},
        {"TruckSelectButtonClickSound", s.truckselectbtn},
        {"PlayStarSound", s.starClip},
        {"PlayBtnSound", s.playClip},
        {"PlayTypeSound", s.playClip},  // the tick cuts the play sound off
    };
    for (const auto& [op, source] : cases) {
        // Counts are taken for every source in the world, so a sound started by mistake on another
        // source shows as well. Before and after are matched by position, so nothing may be added
        // between the two passes.
        std::vector<int> before;
        p.t->ForEachBehaviour([&](engine::Behaviour& b) {
            if (auto* a = dynamic_cast<AudioSource*>(&b)) before.push_back(a->playCount());
        });
        // Called by name, so renaming one of these methods fails here.
        ASSERT_TRUE(s.CallMethod(op)) << op;
        size_t i = 0;
        p.t->ForEachBehaviour([&](engine::Behaviour& b) {
            if (auto* a = dynamic_cast<AudioSource*>(&b)) {
                EXPECT_EQ(a->playCount(), before[i++] + (a == source.get() ? 1 : 0)) << op;
            }
        });
    }
}

TEST(SoundPlayer, TheTypewriterTicksOnItsOwnSourceAndCutsThePlaySoundOff) {
    SoundPlayer p;
    AudioSource* tick = p.sounds->gameObject().AddComponent<AudioSource>();
    p.sounds->typeClip = tick;
    p.t.Frame();
    // No frame runs between starting this clip and the checks, so it could stop only because the
    // tick stopped it.
    p.sounds->playClip->clip = engine::AudioClip::Silent("Play", 1);
    p.sounds->PlayBtnSound();
    ASSERT_TRUE(p.sounds->playClip->isPlaying());
    p.sounds->PlayTypeSound();
    EXPECT_EQ(tick->playCount(), 1);
    EXPECT_FALSE(p.sounds->playClip->isPlaying());
    // Still 1: the play sound was stopped, not started again for the tick.
    EXPECT_EQ(p.sounds->playClip->playCount(), 1);
}

TEST(SoundPlayer, HornAndRadioShareTheFirstSourceSoTheHornCutsTheRadioOff) {
    SoundPlayer p;
    p.t.Frame();
    EXPECT_EQ(p.sounds->horn.get(), p.first);
    EXPECT_EQ(p.sounds->audioSource.get(), p.first);
    p.sounds->radioSound();
    EXPECT_TRUE(p.first->isPlaying());
    // rfind from position 0 tests for a prefix, so any of the three tracks will do.
    EXPECT_EQ(p.first->clip->name.rfind("Radio", 0), 0u);
    EXPECT_EQ(p.first->bus, engine::AudioBus::Music);  // the radio is music to the player's settings
    p.sounds->hornSoundplay();
    EXPECT_EQ(p.first->clip, p.sounds->HornClip[0]);
    EXPECT_TRUE(p.first->isPlaying());
    EXPECT_EQ(p.first->bus, engine::AudioBus::Effects);
    p.sounds->hornSoundstop();
    p.t.Frame();
    EXPECT_FALSE(p.first->isPlaying());  // the radio does not come back
    // The horn's clip stays on the shared source after it stops, so the radio needs another call
    // to radioSound to be heard.
    EXPECT_EQ(p.first->clip, p.sounds->HornClip[0]);
}

TEST(SoundPlayer, RadioPicksAnyTrackWithTheSharedGenerator) {
    SoundPlayer p;
    p.t.Frame();
    std::set<std::string> heard;
    // The picks are not seeded here. With three equally likely tracks, the chance that 200 picks
    // miss one is about 2 in 10^35.
    for (int i = 0; i < 200; ++i) {
        p.sounds->radioSound();
        heard.insert(p.first->clip->name);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"Radio 1", "Radio 2", "Radio 3"}));

    // Seeding twice with the same number makes radioSound draw the value just read. It fails if
    // radioSound takes another number from the generator first, or uses a generator of its own.
    engine::Random::InitState(42);
    const int expected = engine::Random::Range(0, 3);
    engine::Random::InitState(42);
    p.sounds->radioSound();
    EXPECT_EQ(p.first->clip, p.radio[expected]);
}

TEST(SoundPlayer, RadioKeepsTheBackgroundMusicOffThroughPauseAndResume) {
    LevelFixture f;
    f.StartDriving();
    f.sounds->radioClips = {engine::AudioClip::Silent("Radio", 30)};
    f.sounds->radioSound();
    EXPECT_FALSE(f.gm->backGroundMusic->activeSelf());
    // Resuming must not switch the background music back on, or it would play over the radio.
    f.gm->PauseButton();
    f.gm->ResumeButton();
    f.t.Frame(10);
    EXPECT_FALSE(f.gm->backGroundMusic->activeSelf());
}
