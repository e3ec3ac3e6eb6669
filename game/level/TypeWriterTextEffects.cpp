#include "game/level/TypeWriterTextEffects.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/common/AudioControlls.h"

namespace game {

namespace {

// Bytes and UTF-16 units of the UTF-8 sequence starting at text[i]; a malformed byte counts
// as one unit, as a decoder that replaces it would see it.
struct Sequence {
    size_t bytes;
    size_t units;
};

Sequence SequenceAt(const std::string& text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t bytes = lead < 0x80           ? 1
                   : (lead >> 5) == 0x6  ? 2
                   : (lead >> 4) == 0xE  ? 3
                   : (lead >> 3) == 0x1E ? 4
                                         : 0;
    if (bytes == 0 || i + bytes > text.size()) return {1, 1};
    for (size_t k = 1; k < bytes; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return {1, 1};
    return {bytes, bytes == 4 ? 2u : 1u};
}

}  // namespace

size_t Utf16Length(const std::string& text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const Sequence s = SequenceAt(text, i);
        i += s.bytes;
        units += s.units;
    }
    return units;
}

std::string Utf16Prefix(const std::string& text, size_t units) {
    size_t i = 0, taken = 0;
    while (i < text.size()) {
        const Sequence s = SequenceAt(text, i);
        if (taken + s.units > units) break;
        i += s.bytes;
        taken += s.units;
    }
    return text.substr(0, i);
}

void TypeWriterTextEffects::OnEnable() {
    StartCoroutine(ShowText());
}

// A second run on first activation is deliberate: the one begun here types whatever the
// level controller wrote into fullText in its own Start.
void TypeWriterTextEffects::Start() {
    StartCoroutine(ShowText());
}

engine::Routine TypeWriterTextEffects::ShowText() {
    for (size_t i = 0; i <= Utf16Length(fullText); ++i) {
        if (haveSound)
            if (auto* sounds = AudioControlls::instance.get()) sounds->PlayTypeSound();
        currentText = Utf16Prefix(fullText, i);
        if (auto* label = gameObject().GetComponent<engine::Text>()) label->text = currentText;
        co_await engine::WaitForSecondsRealtime{delay};
    }
}

}  // namespace game
