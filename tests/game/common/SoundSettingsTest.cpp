/*
 * Checks how saved sound settings become bus volumes and a mute flag. Each test makes a world,
 * writes integer preferences, calls ApplySoundSettings on that world and compares engine::Audio()
 * with the expected values. One test walks a table of saved values; the other puts a store on disk
 * under two worlds in turn, so the second can know the settings only from the file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqliteStore.h"
#include "engine/testing/TestWorld.h"
#include "game/common/SoundSettings.h"
#include "game/progress/ProgressKeys.h"
#include "tests/engine/prefs/TempDir.h"

namespace {

using engine::AudioBus;
namespace keys = game::keys;

struct Heard {
    float master, music, effects;
    bool muted;
};

void ExpectHeard(const engine::AudioState& a, const Heard& h, const char* name) {
    EXPECT_FLOAT_EQ(a.masterVolume, h.master) << name;
    EXPECT_FLOAT_EQ(a.bus(AudioBus::Music), h.music) << name;
    EXPECT_FLOAT_EQ(a.bus(AudioBus::Effects), h.effects) << name;
    EXPECT_FLOAT_EQ(a.bus(AudioBus::Engine), h.effects) << name;  // the engine is an effect
    EXPECT_EQ(a.muted, h.muted) << name;
}

TEST(SoundSettings, TheSavedVolumesAndMuteSetTheBusesClampedToTheirRange) {
    struct Saved {
        // An empty optional leaves the key unwritten, so the default is heard; a saved 0 is a
        // different case and means silence.
        std::optional<int> master, music, effects, mute;
    };
    // The expected volume is the square of the saved percentage: 50 gives 0.5 * 0.5 = 0.25 and 20
    // gives 0.04. Unsaved music sounds at 0.64, as a saved 80 does. Values are clamped first, so
    // 250 counts as 100, and a mute of -1 counts as off although it is not zero.
    const struct {
        const char* name;
        Saved saved;
        Heard heard;
    } cases[] = {
        {"nothing saved", {}, {1, 0.64f, 1, false}},
        {"each volume", {50, 100, 20, 0}, {0.25f, 1, 0.04f, false}},
        {"silence", {0, 0, 0, 1}, {0, 0, 0, true}},
        {"out of range", {-40, 250, 101, 7}, {0, 1, 1, true}},
        {"a mute below range", {100, 80, 100, -1}, {1, 0.64f, 1, false}},
    };
    for (const auto& c : cases) {
        engine::testing::TestWorld t;
        auto set = [](std::string_view key, std::optional<int> v) {
            if (v) engine::Prefs().SetInt(key, *v);
        };
        set(keys::MasterVolume, c.saved.master);
        set(keys::MusicVolume, c.saved.music);
        set(keys::EffectsVolume, c.saved.effects);
        set(keys::Mute, c.saved.mute);
        game::ApplySoundSettings(t.world());
        ExpectHeard(engine::Audio(), c.heard, c.name);
    }
}

// The settings the player changes apply at once, and the next start hears them from the file.
TEST(SoundSettings, AppliedLiveAndKeptAcrossARestart) {
    // Declared before both worlds, so the folder outlives the stores opened in it.
    prefs_test::TempDir dir;
    {
        // The inner scope ends the first world before the second one opens the same folder.
        engine::testing::TestWorld t;
        t->SetService(std::make_shared<engine::PlayerPrefs>(engine::SqliteStore::Open(dir.path())));
        game::ApplySoundSettings(t.world());
        ExpectHeard(engine::Audio(), {1, 0.64f, 1, false}, "first start");
        engine::Prefs().SetInt(keys::MusicVolume, 30);
        engine::Prefs().SetInt(keys::Mute, 1);
        // 30 is heard as 0.3 * 0.3 = 0.09 once the settings are applied again.
        game::ApplySoundSettings(t.world());
        ExpectHeard(engine::Audio(), {1, 0.09f, 1, true}, "changed");
    }
    engine::testing::TestWorld t;
    t->SetService(std::make_shared<engine::PlayerPrefs>(engine::SqliteStore::Open(dir.path())));
    game::ApplySoundSettings(t.world());
    ExpectHeard(engine::Audio(), {1, 0.09f, 1, true}, "after a restart");
}

}  // namespace
