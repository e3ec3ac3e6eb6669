#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Widgets.h"
#include "game/common/AudioControlls.h"
#include "game/level/TypeWriterTextEffects.h"

using game::TypeWriterTextEffects;

namespace {

// Shows a label's object and sets its text in its own Start, as the level controller does.
class Writer : public engine::Behaviour {
public:
    engine::Ref<TypeWriterTextEffects> typer;
    std::string text;
    void Start() override {
        typer->gameObject().SetActive(true);
        typer->fullText = text;
    }
};

// One typing step per frame: the frame step and the delay are the same exact float.
struct Typing {
    static constexpr double kStep = 0.0625;
    engine::testing::TestWorld t{kStep};
    engine::AudioSource* tick = nullptr;
    TypeWriterTextEffects* typer = nullptr;
    engine::Text* label = nullptr;

    explicit Typing(std::string text, std::string editorText = "") {
        engine::World::BuildScope scope(t.world());
        engine::GameObject* player = t.Create("SoundPlayer");
        auto* sounds = player->AddComponent<game::AudioControlls>();
        tick = player->AddComponent<engine::AudioSource>();
        sounds->playClip = tick;
        engine::GameObject* o = t.Create("Label");
        label = o->AddComponent<engine::Text>();
        typer = o->AddComponent<TypeWriterTextEffects>();
        typer->delay = static_cast<float>(kStep);
        typer->haveSound = true;
        typer->fullText = std::move(editorText);
        o->SetActive(false);
        auto* writer = t.Create("Writer")->AddComponent<Writer>();
        writer->typer = typer;
        writer->text = std::move(text);
    }

    // The first activation and its two runs, over; then the object shown again with one run.
    // Returns the ticks heard before it is shown again.
    int Reshow() {
        t.Frame(200);
        typer->gameObject().SetActive(false);
        const int ticks = tick->playCount();
        typer->gameObject().SetActive(true);
        return ticks;
    }

    // The label after the activation step and after each following frame, until typing stops.
    std::vector<std::string> Steps() {
        std::vector<std::string> seen{label->text};
        for (int i = 0; i < 200; ++i) {
            const int ticks = tick->playCount();
            t.Frame();
            if (tick->playCount() == ticks) break;
            seen.push_back(label->text);
        }
        return seen;
    }
};

}  // namespace

TEST(TypeWriter, TypesOneUtf16UnitPerStepFromEmptyToWhole) {
    struct Case {
        std::string text;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"", {""}},
        {"OK!", {"", "O", "OK", "OK!"}},
        {"h\xC3\xA9", {"", "h", "h\xC3\xA9"}},  // é: one unit
        {"a\xF0\x9F\x9A\x9A",
         {"", "a", "a", "a\xF0\x9F\x9A\x9A"}},  // a truck emoji: two units, half shows nothing
    };
    for (const Case& c : cases) {
        Typing ty(c.text);
        const int before = ty.Reshow();
        EXPECT_EQ(ty.Steps(), c.steps) << c.text;
        EXPECT_EQ(ty.tick->playCount() - before, static_cast<int>(c.steps.size())) << c.text;
        EXPECT_EQ(ty.typer->currentText, c.text);
    }
}

TEST(TypeWriter, SeventeenCharactersTakeEighteenStepsADelayApart) {
    const std::string text = "Reach the finish!";
    ASSERT_EQ(text.size(), 17u);
    Typing ty(text);
    ty.Reshow();
    const double start = engine::Time::unscaledTime();
    const std::vector<std::string> steps = ty.Steps();
    ASSERT_EQ(steps.size(), 18u);
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], text.substr(0, i));
    EXPECT_DOUBLE_EQ(engine::Time::unscaledTime() - start,
                     18 * Typing::kStep);  // each step waits once, the last before the run ends
}

TEST(TypeWriter, FirstActivationRunsTwiceAndEachStepReadsTheTextAfresh) {
    Typing ty("abc", "editor");
    ty.t.Frame();  // the writer shows the label, then sets the text; both runs start this frame
    EXPECT_EQ(ty.label->text, "");
    EXPECT_EQ(ty.tick->playCount(), 2);
    ty.t.Frame(10);
    EXPECT_EQ(ty.label->text, "abc");
    EXPECT_EQ(ty.tick->playCount(), 8);  // two runs of four steps

    ty.typer->gameObject().SetActive(false);
    ty.typer->gameObject().SetActive(true);
    ty.t.Frame();
    ty.typer->fullText = "xyz123";
    ty.t.Frame();
    EXPECT_EQ(ty.label->text, "xy");
    ty.t.Frame(10);
    EXPECT_EQ(ty.label->text, "xyz123");
    EXPECT_EQ(ty.tick->playCount(), 8 + 7);
}

TEST(TypeWriter, DeactivationStopsTheRunAndShowingAgainStartsFromEmpty) {
    Typing ty("abcdef");
    ty.Reshow();
    ty.t.Frame(2);
    EXPECT_EQ(ty.label->text, "ab");
    ty.typer->gameObject().SetActive(false);
    const int ticks = ty.tick->playCount();
    ty.t.Frame(10);
    EXPECT_EQ(ty.tick->playCount(), ticks);
    EXPECT_EQ(ty.label->text, "ab");
    ty.typer->gameObject().SetActive(true);
    EXPECT_EQ(ty.label->text, "");
    EXPECT_EQ(ty.Steps().size(), 7u);
}

TEST(TypeWriter, TypesOnWhileTheGameIsPaused) {
    Typing ty("abc");
    ty.Reshow();
    engine::Time::setTimeScale(0);
    ty.t.Frame(3);
    EXPECT_EQ(ty.label->text, "abc");
}

TEST(TypeWriter, Utf16Units) {
    EXPECT_EQ(game::Utf16Length(""), 0u);
    EXPECT_EQ(game::Utf16Length("h\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x9A"), 5u);  // h é € and a surrogate pair
    EXPECT_EQ(game::Utf16Length("\xFF!"), 2u);                                  // a stray byte counts as one
    const std::string euro = "\xE2\x82\xAC";
    EXPECT_EQ(game::Utf16Prefix(euro + "ab", 2), euro + "a");
}
