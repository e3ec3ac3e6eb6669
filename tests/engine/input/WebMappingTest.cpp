/*
 * Checks the lookups that turn what a browser reports, key names and gamepad indices, into the
 * engine's own input values. Each lookup is a plain call returning an optional, so tables of
 * inputs are run through it with no setup or shared state. Input the game has no use for must come
 * back as nullopt rather than as some default key or button.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/input/WebMapping.h"

namespace engine::input {
namespace {

// The browser names a key as the layout prints it; the game reads it as SDL's key codes do.
TEST(WebMapping, NamesTheBrowsersKeysAsTheControlTableDoes) {
    // Letter case is ignored, so "w" and "W" give the same key. The last four rows pin names
    // without a mapping, the empty one included.
    const struct {
        std::string dom;
        std::optional<Key> key;
    } keys[] = {
        {"w", Key::W},         {"W", Key::W},           {"ArrowUp", Key::Up},  {"ArrowRight", Key::Right},
        {" ", Key::Space},     {"Escape", Key::Escape}, {"F11", Key::F11},     {"Backspace", Key::Backspace},
        {"Enter", Key::Enter}, {"Tab", Key::Tab},       {"Shift", Key::Shift}, {"Control", Key::Ctrl},
        {"7", Key::Num7},      {"q", Key::Q},           {"c", Key::C},         {"F1", std::nullopt},
        {"", std::nullopt},    {"%", std::nullopt},     {"Alt", std::nullopt}};
    // The quotes keep the " " and "" rows visible in a failure message.
    for (const auto& k : keys) EXPECT_EQ(KeyFromDom(k.dom), k.key) << '"' << k.dom << '"';
}

// The standard layout puts the buttons where SDL's game controllers have them.
TEST(WebMapping, ReadsTheStandardGamepadLayout) {
    // Index 6 is no button here because TriggerFromWeb claims it as the left trigger, checked
    // below.
    const struct {
        int index;
        std::optional<PadButton> button;
    } buttons[] = {{0, PadButton::A},
                   {1, PadButton::B},
                   {2, PadButton::X},
                   {3, PadButton::Y},
                   {4, PadButton::LeftShoulder},
                   {5, PadButton::RightShoulder},
                   {6, std::nullopt},
                   {8, PadButton::Back},
                   {9, PadButton::Start},
                   {10, std::nullopt},
                   {12, PadButton::DPadUp},
                   {13, PadButton::DPadDown},
                   {14, PadButton::DPadLeft},
                   {15, PadButton::DPadRight},
                   {16, std::nullopt}};
    for (const auto& b : buttons) EXPECT_EQ(PadButtonFromWeb(b.index), b.button) << b.index;
    EXPECT_EQ(PadAxisFromWeb(0), PadAxis::LeftX);
    EXPECT_EQ(PadAxisFromWeb(1), PadAxis::LeftY);
    EXPECT_EQ(PadAxisFromWeb(3), std::nullopt);
    EXPECT_EQ(TriggerFromWeb(6), PadAxis::LeftTrigger);
    EXPECT_EQ(TriggerFromWeb(7), PadAxis::RightTrigger);
    EXPECT_EQ(TriggerFromWeb(0), std::nullopt);
}

}  // namespace
}  // namespace engine::input
