#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace engine {
class World;
}

namespace game {

class AudioControlls;
class ControlsPage;
class MenuKeys;

// The settings panel, over the main menu or the pause panel: each row saves its value at once and
// applies it (game::settings). Its Back, Escape or B close it; Reset asks first.
class SettingsPanel : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(SettingsPanel);
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> resetDialogue;
    engine::Ref<ControlsPage> controls;
    // The screen's keys: their back key works while the panel is up, in a level too.
    engine::Ref<MenuKeys> keys;
    engine::Ref<engine::Slider> master, music, effects, steering;
    engine::Ref<engine::Text> steeringValue, mute, quality, fullscreen, camera, textSize, colours;

    void Open();
    void Close();
    // A switch ("Mute", "Fullscreen", "Colours") or a choice that steps on ("Quality", "Camera",
    // "Text size"), by its row's label.
    void Change(const std::string& row);
    void OpenControls();
    void AskReset();
    void ResetYes();
    void ResetNo();

    // A slider moved: saved and applied; the effects' click sounds at the new level.
    void SliderMoved(const std::string& row, float value);

    // While a settings panel is up, or was closed by the input being heard now, the level's pause
    // key leaves the pause alone.
    static bool Holding(engine::World& world);

    void Awake() override;
    const engine::MethodTable& methods() const override;

private:
    void Show();
    bool showing_ = false;
    bool keysBack_ = false;
    uint64_t closedAt_ = 0;
};

// The panel and its controls page, hidden, on `canvas`; a "Settings" button opens it.
SettingsPanel* BuildSettingsPanel(engine::World& w, engine::GameObject* canvas, MenuKeys* keys);

}  // namespace game
