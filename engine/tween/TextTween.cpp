/*
 * Works out the in-between text of a label and writes it each frame. TweenText finds or adds the
 * tween of a label, copies the settings and calls Restart; Update then turns elapsed game time
 * into a progress, which Apply passes to TweenTextAt. Texts are cut into pieces, each a tag or one
 * character, so that counting, revealing and scrambling agree on what a character is. Reaching the
 * duration goes through Complete, which writes the exact end text.
 */
#include "engine/tween/TextTween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct Piece {
    std::string_view text;
    bool tag;
};

// Reads the length of a UTF-8 sequence from the high bits of its first byte: 0xC3 has the form
// 110xxxxx and gives 2. The bytes that follow are not looked at.
size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;  // a stray continuation byte stands alone rather than swallowing its neighbours
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A tag is '<', an optional '/', a letter, and anything up to the next '>' with no '<' before it.
size_t TagLength(std::string_view s, size_t at) {
    // For "<b>x" at 0 the loop ends at index 2 and gives 3. "a < b" gives 0, since a space follows
    // the '<', and is then shown as plain text.
    size_t i = at + 1;
    if (i < s.size() && s[i] == '/') ++i;
    if (i >= s.size() || !IsLetter(s[i])) return 0;
    for (; i < s.size(); ++i) {
        if (s[i] == '<') return 0;
        if (s[i] == '>') return i - at + 1;
    }
    return 0;
}

// The pieces are views into `s`, so they last only as long as its characters do. Joined in order
// they give back the whole of `s`.
std::vector<Piece> Split(std::string_view s, bool richText) {
    std::vector<Piece> out;
    for (size_t i = 0; i < s.size();) {
        if (richText && s[i] == '<')
            if (size_t n = TagLength(s, i)) {
                out.push_back({s.substr(i, n), true});
                i += n;
                continue;
            }
        const size_t n = std::min(CodePointLength(static_cast<unsigned char>(s[i])), s.size() - i);
        out.push_back({s.substr(i, n), false});
        i += n;
    }
    return out;
}

// Split into characters so that a multi-byte custom one is picked whole. None, or Custom without
// characters, gives an empty set, which TweenTextAt takes as no scrambling.
std::vector<std::string_view> ScrambleSet(ScrambleMode mode, std::string_view custom) {
    static constexpr std::string_view upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view lower = "abcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view digits = "0123456789";
    static constexpr std::string_view all = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string_view chars;
    switch (mode) {
        case ScrambleMode::None:
            return {};
        case ScrambleMode::All:
            chars = all;
            break;
        case ScrambleMode::Uppercase:
            chars = upper;
            break;
        case ScrambleMode::Lowercase:
            chars = lower;
            break;
        case ScrambleMode::Numerals:
            chars = digits;
            break;
        case ScrambleMode::Custom:
            chars = custom;
            break;
    }
    std::vector<std::string_view> set;
    for (const Piece& p : Split(chars, false)) set.push_back(p.text);
    return set;
}

// An FNV-1a style hash with the low 32 bits of the salt mixed into the start value. The
// multiplication relies on unsigned wrap-around.
uint32_t Fnv(std::string_view s, uint64_t salt) {
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(salt);
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

std::string TweenTextAt(std::string_view from, std::string_view to, float progress, bool richText,
                        ScrambleMode mode, std::string_view scrambleChars, RandomGenerator& random) {
    const std::vector<Piece> pieces = Split(to, richText);
    const size_t visible = static_cast<size_t>(
        std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return !p.tag; }));
    size_t revealed = visible;
    // At 1 or more every character is revealed without going through float rounding. Below that
    // the count is rounded down: 0.5 of 5 characters reveals 2.
    if (!(progress >= 1))
        revealed =
            static_cast<size_t>(std::clamp(std::floor(std::max(progress, 0.0f) * static_cast<float>(visible)),
                                           0.0f, static_cast<float>(visible)));

    const std::vector<std::string_view> set = ScrambleSet(mode, scrambleChars);
    std::string out;
    size_t index = 0;
    for (const Piece& p : pieces) {
        if (p.tag) {
            out.append(p.text);
        } else {
            if (index < revealed)
                out.append(p.text);
            else if (!set.empty())
                out.append(set[static_cast<size_t>(random.Range(0, static_cast<int>(set.size())))]);
            ++index;
        }
    }
    // From "abcd" to "xy" at 0.5, one character is revealed and the result is "xbcd". The old
    // characters follow all tags of the new text, and the old text's own tags are dropped.
    if (set.empty() && revealed < visible) {
        // the old text shows through where the new one has not arrived yet
        size_t at = 0;
        for (const Piece& p : Split(from, richText))
            if (!p.tag && at++ >= revealed) out.append(p.text);
    }
    return out;
}

void TextTween::Restart() {
    elapsed_ = 0;
    playing_ = true;
    // The seed depends only on the end text and, for a tween with an owner, the frame count.
    random_.Seed(Fnv(endText, owner() ? Time::frameCount() : 0));
    // playing_ is already true here, so Complete still raises onComplete for a tween without
    // duration.
    if (!(duration > 0)) Complete();
}

void TextTween::Kill() {
    playing_ = false;
}

void TextTween::Complete() {
    if (auto* t = target.get()) t->text = endText;
    // playing_ is cleared before the event, so a listener may call Restart and the new run keeps
    // playing. On a tween that is not playing, Complete sets the text but raises nothing.
    const bool wasPlaying = playing_;
    playing_ = false;
    if (wasPlaying) onComplete.Invoke();
}

void TextTween::Update() {
    if (!playing_) return;
    elapsed_ += Time::deltaTime();
    if (elapsed_ >= duration) {
        Complete();
        return;
    }
    Apply(static_cast<float>(elapsed_ / duration));
}

void TextTween::Apply(float progress) {
    if (auto* t = target.get())
        t->text = TweenTextAt(startText, endText, progress, richText, scrambleMode, scrambleChars, random_);
}

const MethodTable& TextTween::methods() const {
    static const auto table = MethodTable::Of<TextTween>(
        {{"Restart", &TextTween::Restart}, {"Kill", &TextTween::Kill}, {"Complete", &TextTween::Complete}});
    return table;
}

TextTween& TweenText(Text& text, std::string endValue, float duration, bool richTextEnabled,
                     ScrambleMode scrambleMode, std::string scrambleChars) {
    TextTween* tween = nullptr;
    // Only a tween aimed at this very label is reused; one for another label on the same object is
    // left alone. Listeners on a reused tween's onComplete stay.
    for (TextTween* t : text.gameObject().GetComponents<TextTween>())
        if (t->target.get() == &text) tween = t;
    if (!tween) {
        tween = text.gameObject().AddComponent<TextTween>();
        tween->target = &text;
    }
    // Read before Restart, which may overwrite the label at once. A tween replaced midway thus
    // starts from the mixed text then showing.
    tween->startText = text.text;
    tween->endText = std::move(endValue);
    tween->duration = duration;
    tween->richText = richTextEnabled;
    tween->scrambleMode = scrambleMode;
    tween->scrambleChars = std::move(scrambleChars);
    tween->Restart();
    return *tween;
}

}  // namespace engine
