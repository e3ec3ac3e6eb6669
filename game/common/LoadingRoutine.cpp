/*
 * Drives a loading screen: the routine starts the scene load and, once a frame until it is done,
 * passes its progress to the bar and text.
 */
#include "game/common/LoadingRoutine.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"

namespace game {

void ShowLoadProgress(float progress, engine::Slider* bar, engine::Text* text, float filled) {
    if (!bar) return;
    // With a quarter already filled, progress 0.5 gives 25 + 0.75 * 56 = 67.
    bar->setValue(std::trunc(filled * 100.0f + (1 - filled) * progress * 112.0f));
    if (!text) return;
    char shown[16];
    std::snprintf(shown, sizeof shown, " %d%%", static_cast<int>(bar->value()));
    text->text = shown;
}

engine::Routine LoadingRoutine(SceneTarget target, engine::Ref<engine::Slider> bar,
                               engine::Ref<engine::Text> text, float shown) {
    // A name takes precedence; the build index counts only when the name is empty.
    auto load = target.name.empty() ? engine::SceneManager::LoadSceneAsync(target.buildIndex)
                                    : engine::SceneManager::LoadSceneAsync(target.name);
    load->allowSceneActivation = true;
    while (!load->isDone()) {
        ShowLoadProgress(load->progress(), bar.get(), text.get(), shown);
        co_await engine::NextFrame{};
    }
}

}  // namespace game
