#include "game/level/LevelKeys.h"

#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"
#include "game/common/AudioControlls.h"
#include "game/level/GameManager.h"

namespace game {

void LevelKeys::OnEnable() {
    listener_ = engine::input::PlayerInput::Of(world()).Listen(
        engine::input::PlayerInput::Round::Commands,
        [this](const engine::input::FrameInput& frame) { Hear(frame); });
}

void LevelKeys::OnDisable() {
    if (auto* input = world().GetService<engine::input::PlayerInput>()) input->Forget(listener_);
    listener_ = 0;
}

void LevelKeys::Hear(const engine::input::FrameInput& frame) {
    using engine::input::Command;
    GameManager* gm = GameManager::instance.get();
    const bool inLevel = gm && gm->isGameStarted && !gm->isLevelCompleted && !gm->isLevelFailed;
    if (!inLevel) return;
    if (frame.focusLost && !gm->isGamePaused) gm->PauseButton();
    for (Command c : frame.commands) {
        AudioControlls* sounds = AudioControlls::instance.get();
        switch (c) {
            case Command::Pause:
                if (gm->isGamePaused)
                    gm->ResumeButton();
                else
                    gm->PauseButton();
                break;
            case Command::HornOn:
                if (sounds && !gm->isGamePaused) sounds->hornSoundplay();
                break;
            case Command::HornOff:
                if (sounds) sounds->hornSoundstop();
                break;
            case Command::Radio:
                if (sounds && !gm->isGamePaused) sounds->radioSound();
                break;
            case Command::ToggleFullscreen:
                break;
            case Command::MenuUp:
            case Command::MenuDown:
            case Command::MenuLeft:
            case Command::MenuRight:
            case Command::MenuPress:
            case Command::MenuBack:
                break;  // the level's panels take these (MenuKeys)
        }
    }
}

}  // namespace game
