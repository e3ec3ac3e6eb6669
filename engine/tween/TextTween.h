#pragma once
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/ui/Widgets.h"

namespace engine {

// What the characters not yet revealed show while a text tween runs. Only Custom reads the
// scramble characters; the other modes have fixed sets (Numerals: 0-9).
enum class ScrambleMode { None, All, Uppercase, Lowercase, Numerals, Custom };

// The text a tween from `from` to `to` shows at `progress` (0..1). The first
// floor(progress x n) of the n characters of `to` are revealed; the rest are random characters of
// the scramble set, or without scrambling the start text's characters from that place on. With
// `richText`, tags such as <b> or <color=#f00> are kept whole in place: never revealed piecemeal,
// never scrambled, never counted as characters. Characters are UTF-8 code points.
std::string TweenTextAt(std::string_view from, std::string_view to, float progress, bool richText,
                        ScrambleMode mode, std::string_view scrambleChars, RandomGenerator& random);

// A running text tween of one label, in game time (it stands still while the time scale is 0).
// It lives on the label's object and updates while that object is active.
class TextTween : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(TextTween);
    Ref<Text> target;
    std::string startText;
    std::string endText;
    float duration = 1;
    bool richText = true;
    ScrambleMode scrambleMode = ScrambleMode::None;
    std::string scrambleChars;
    Event<> onComplete;

    void Restart();   // from the start text; a duration of 0 or less completes at once
    void Kill();      // stops, leaving the text as it is
    void Complete();  // the end text at once
    bool isPlaying() const { return playing_; }
    double elapsed() const { return elapsed_; }

    void Update() override;
    const MethodTable& methods() const override;

private:
    void Apply(float progress);

    double elapsed_ = 0;
    bool playing_ = false;
    RandomGenerator random_;
};

// Tweens the label's text from what it shows now to `endValue` over `duration` seconds of game
// time, restarting the label's earlier text tween if it has one.
TextTween& TweenText(Text& text, std::string endValue, float duration, bool richTextEnabled = true,
                     ScrambleMode scrambleMode = ScrambleMode::None, std::string scrambleChars = {});

}  // namespace engine
