/*
 * Checks how a text changes into another one, character by character. TweenTextAt works out the
 * text for a given progress without any world or clock, so its tests feed it progress values and a
 * seeded generator. TweenText attaches a TextTween to a label and moves that progress along with
 * game time, and its tests run frames and read the label. Progress counts visible characters, not
 * bytes or tags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "engine/tween/TextTween.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// frames of a quarter second would be capped; four of these make one
constexpr double kStep = 0.0625;

// The cast matters because isdigit is undefined for negative values, which a plain char can hold.
// An empty string counts as all digits, so callers that care check the length too.
bool AllDigits(std::string_view s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Splits by byte, so it suits ASCII sets; the set with multi-byte characters is written out by
// hand.
std::vector<std::string> Letters(std::string_view s) {
    std::vector<std::string> out;
    for (char c : s) out.emplace_back(1, c);
    return out;
}

}  // namespace

// The places not yet revealed hold one scrambled character each; tags stay whole and in place.
TEST(TextTweenAt, RichTextTagsAreNeverSplitOrScrambled) {
    struct Case {
        float progress;
        std::string revealed;  // the visible characters shown as themselves
    };
    const std::string to = "<b>12</b><color=#ff0000>34</color>";
    RandomGenerator random(5);
    // There are 4 visible characters and the revealed count is rounded down: 0.74 * 4 = 2.96 shows
    // 2, 0.75 * 4 shows 3, and 0.99 still shows 3.
    for (Case c : {Case{0, ""}, Case{0.25f, "1"}, Case{0.5f, "12"}, Case{0.74f, "12"}, Case{0.75f, "123"},
                   Case{0.99f, "123"}}) {
        for (int draw = 0; draw < 20; ++draw) {
            const std::string shown =
                TweenTextAt("", to, c.progress, true, ScrambleMode::Numerals, "", random);
            // Must stop the test on a mismatch, because the substr calls below throw when the text
            // is too short for their offsets.
            ASSERT_EQ(shown.size(), to.size()) << shown;
            // every tag where the end text has it, every other place a digit
            for (const auto& [at, tag] :
                 {std::pair{0, "<b>"}, {5, "</b>"}, {9, "<color=#ff0000>"}, {26, "</color>"}})
                EXPECT_EQ(shown.substr(at, std::string(tag).size()), tag) << shown;
            const std::string visible = shown.substr(3, 2) + shown.substr(24, 2);
            EXPECT_TRUE(AllDigits(visible)) << shown;
            // Just the revealed part is compared, since a scrambled digit can match the right one
            // by chance.
            EXPECT_EQ(visible.substr(0, c.revealed.size()), c.revealed) << c.progress << " " << shown;
        }
    }
    EXPECT_EQ(TweenTextAt("", to, 1, true, ScrambleMode::Numerals, "", random), to);
}

TEST(TextTweenAt, WithoutRichTextATagIsPlainCharacters) {
    RandomGenerator random(3);
    // With rich text off all 8 characters count, so half of them are the tag and the 1, and the
    // closing tag is scrambled.
    const std::string shown = TweenTextAt("", "<b>1</b>", 0.5f, false, ScrambleMode::Numerals, "", random);
    EXPECT_EQ(shown.substr(0, 4), "<b>1");
    EXPECT_TRUE(AllDigits(shown.substr(4))) << shown;
    EXPECT_EQ(shown.size(), 8u);
}

// Text that only looks like the start of a tag stays text, even with rich text on.
TEST(TextTweenAt, ALoneAngleBracketIsACharacter) {
    RandomGenerator random(3);
    for (const char* to : {"a < b", "<1>", "x<", "<b"}) {
        const std::string shown = TweenTextAt("", to, 0, true, ScrambleMode::Custom, "#", random);
        EXPECT_EQ(shown, std::string(std::string(to).size(), '#')) << to;
    }
}

// Only the custom set reads the scramble characters: "00" with digit scrambling still shows
// every digit, not only zeros.
TEST(TextTweenAt, TheScrambleCharactersServeTheCustomSetOnly) {
    struct Case {
        ScrambleMode mode;
        std::string chars;
        std::vector<std::string> allowed;
    };
    const Case cases[] = {
        {ScrambleMode::Custom, "xy", {"x", "y"}},
        {ScrambleMode::Custom, "\u00e9\u20ac", {"\u00e9", "\u20ac"}},  // multi-byte characters stay whole
        {ScrambleMode::Numerals, "00", Letters("0123456789")},
        {ScrambleMode::Uppercase, "00", Letters("ABCDEFGHIJKLMNOPQRSTUVWXYZ")},
        {ScrambleMode::Lowercase, "", Letters("abcdefghijklmnopqrstuvwxyz")},
    };
    for (const Case& c : cases) {
        RandomGenerator random(9);
        std::set<std::string> seen;
        for (int draw = 0; draw < 200; ++draw) {
            const std::string shown = TweenTextAt("", "abcdef", 0, true, c.mode, c.chars, random);
            size_t places = 0;
            // Walks by whole characters, stepping over as many bytes as the match has (2 or 3 for
            // the accented letter and the euro sign). A character cut in half would match nothing.
            for (size_t i = 0; i < shown.size(); ++places) {
                const auto match =
                    std::find_if(c.allowed.begin(), c.allowed.end(),
                                 [&](const std::string& a) { return shown.compare(i, a.size(), a) == 0; });
                ASSERT_NE(match, c.allowed.end()) << c.chars << ": " << shown;
                seen.insert(*match);
                i += match->size();
            }
            EXPECT_EQ(places, 6u) << shown;
        }
        // 200 draws of 6 places give 1200 characters, enough for each allowed one to turn up. This
        // fails if a mode leaves part of its set out.
        EXPECT_EQ(seen.size(), c.allowed.size()) << c.chars;
    }
}

TEST(TextTweenAt, WithoutScramblingTheOldTextShowsWhereTheNewHasNotArrived) {
    RandomGenerator random(1);
    struct Case {
        const char *from, *to;
        float progress;
        const char* shown;
    };
    // The new text replaces the old place by place, and the old visible characters follow from
    // there. At 0.34 of XYZ, 1.02 rounds down to 1, so X is shown in its own tags, then b and c
    // without the old ones. When the old text is shorter, as with ab, nothing fills the places
    // beyond it.
    for (Case c : {Case{"abcd", "WXYZ", 0.5f, "WXcd"}, Case{"ab", "WXYZ", 0.5f, "WX"},
                   Case{"abcdef", "WX", 0, "abcdef"}, Case{"a<b>b</b>c", "<i>XYZ</i>", 0.34f, "<i>X</i>bc"},
                   Case{"\u20ac\u20ac", "12", 0.5f, "1\u20ac"}}) {
        EXPECT_EQ(TweenTextAt(c.from, c.to, c.progress, true, ScrambleMode::None, "", random), c.shown)
            << c.to;
    }
}

TEST(TextTweenAt, ProgressOutsideTheRangeIsClamped) {
    RandomGenerator random(1);
    EXPECT_EQ(TweenTextAt("ab", "XY", -3, true, ScrambleMode::None, "", random), "ab");
    EXPECT_EQ(TweenTextAt("ab", "XY", 7, true, ScrambleMode::Numerals, "", random), "XY");
    EXPECT_EQ(TweenTextAt("", "", 0.5f, true, ScrambleMode::Numerals, "", random), "");
}

TEST(TextTween, RunsInGameTimeAndEndsOnTheEndText) {
    TestWorld t(kStep);
    auto* label = t.Create("Score")->AddComponent<Text>();
    label->text = "0";
    TextTween& tween = TweenText(*label, " 4321", 2, true, ScrambleMode::Numerals, "00");
    int completions = 0;
    tween.onComplete.Add([&] { ++completions; });
    EXPECT_TRUE(tween.isPlaying());
    t.Frame(16);  // 1 s
    // One second of two is half of 5 characters, and 2.5 rounds down to 2: the space and the 4.
    EXPECT_EQ(label->text.substr(0, 2), " 4");
    EXPECT_TRUE(AllDigits(label->text.substr(2))) << label->text;
    Time::setTimeScale(0);
    t.Frame(160);
    EXPECT_EQ(tween.elapsed(), 1);
    Time::setTimeScale(1);
    // 12 frames bring the tween to 1.75 s, still short of the end, and the next 4 to exactly 2 s.
    // The 16 after that show that it neither completes again nor touches the text.
    t.Frame(12);
    EXPECT_TRUE(tween.isPlaying());
    t.Frame(4);
    EXPECT_FALSE(tween.isPlaying());
    EXPECT_EQ(label->text, " 4321");
    t.Frame(16);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(label->text, " 4321");
}

TEST(TextTween, ATweenAgainOnTheSameLabelRestartsItsOneTweenFromWhatItShows) {
    TestWorld t(kStep);
    auto* label = t.Create("Earning")->AddComponent<Text>();
    label->text = "abcd";
    TweenText(*label, "WXYZ", 1);
    t.Frame(8);
    EXPECT_EQ(label->text, "WXcd");
    TextTween& again = TweenText(*label, "1234", 1);
    EXPECT_EQ(label->gameObject().GetComponents<TextTween>().size(), 1u);
    // The second tween starts from the half-changed text, so at its own halfway point c and d are
    // still left over from the first start text.
    EXPECT_EQ(again.startText, "WXcd");
    EXPECT_EQ(again.elapsed(), 0);
    t.Frame(8);
    EXPECT_EQ(label->text, "12cd");
    t.Frame(8);
    EXPECT_EQ(label->text, "1234");
}

TEST(TextTween, ANonPositiveDurationEndsAtOnce) {
    TestWorld t;
    auto* label = t.Create("Label")->AddComponent<Text>();
    for (float duration : {0.0f, -1.0f}) {
        // Set back on each pass, or the second would find the first one's result. No frame is run,
        // so the end text must be set by the call itself.
        label->text = "old";
        TextTween& tween = TweenText(*label, "new", duration, true, ScrambleMode::Numerals);
        EXPECT_FALSE(tween.isPlaying());
        EXPECT_EQ(label->text, "new");
    }
}
