#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/Controls.h"
#include "engine/input/PlayerInput.h"
#include "engine/ui/Widgets.h"

namespace engine {
class World;
}

namespace game {

// Every action with its key and gamepad button. Pressing one waits for the new key (or button):
// a key another action has asks before the two swap, Escape gives up waiting, Defaults puts every
// binding back. Saved at once (game::settings) and in use from the next key.
class ControlsPage : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(ControlsPage);
    engine::Ref<engine::GameObject> page;
    engine::Ref<engine::GameObject> swapDialogue;
    engine::Ref<engine::Text> swapMessage;
    engine::Ref<engine::Text> prompt;  // what the page waits for
    struct Row {
        engine::input::Action action;
        engine::Ref<engine::Text> keys, pads;
    };
    std::vector<Row> rows;

    void Open();
    void Close();
    // By the action's name ("Horn").
    void RebindKey(const std::string& action);
    void RebindPad(const std::string& action);
    void SwapYes();
    void SwapNo();
    void RestoreDefaults();

    // Waiting for a key: the menus' keys leave the screen alone meanwhile.
    static bool Capturing(engine::World& world);
    bool capturing() const { return waiting_.has_value(); }

    void OnEnable() override;
    void OnDisable() override;
    const engine::MethodTable& methods() const override;

private:
    struct Waiting {
        engine::input::Action action;
        bool pad;
        uint64_t from;  // the input that opened the wait
    };
    struct Swap {
        engine::input::Action action;
        std::optional<engine::input::Key> key;
        std::optional<engine::input::PadButton> button;
    };
    void Hear(const engine::input::FrameInput& frame);
    void Take(std::optional<engine::input::Key> key, std::optional<engine::input::PadButton> button);
    void Start(const std::string& action, bool pad);
    void Save(const engine::input::Bindings& bindings);
    void Show();

    std::optional<Waiting> waiting_;
    std::optional<Swap> swap_;
    int listener_ = 0;
};

// "W / Up"; "Pad A", or the stick or trigger that does it ("Right trigger").
std::string KeysLabel(const engine::input::Bindings& bindings, engine::input::Action action);
std::string PadsLabel(const engine::input::Bindings& bindings, engine::input::Action action);

// The page, hidden, on `parent`.
ControlsPage* BuildControlsPage(engine::World& w, engine::GameObject* parent);

}  // namespace game
