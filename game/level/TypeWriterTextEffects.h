#pragma once
#include <cstddef>
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

// Types the label on its object out, one character per step, on real time so it goes on
// while the game is paused.
class TypeWriterTextEffects : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(TypeWriterTextEffects);
    float delay = 0.1f;
    std::string fullText;
    std::string currentText;
    bool haveSound = false;

    void OnEnable() override;
    void Start() override;

private:
    engine::Routine ShowText();
};

// Length of a UTF-8 text in UTF-16 code units, the unit the typewriter counts in.
size_t Utf16Length(const std::string& text);
// The first `units` UTF-16 code units of a UTF-8 text; a character cut in half is left out.
std::string Utf16Prefix(const std::string& text, size_t units);

}  // namespace game
