/*
 * Turns menu commands from the keyboard and gamepad into focus moves and button presses. Its
 * listener passes a frame's commands one by one to Hear, which asks Reachable for the buttons as
 * they are at that moment and then moves the shared UiFocus, presses the focused button or goes
 * back. Nothing about the buttons is kept between commands, so a panel opened by one command is
 * taken into account by the next.
 */
#include "game/menus/MenuKeys.h"

#include <algorithm>
#include <array>

#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Widgets.h"
#include "game/menus/ControlsPage.h"

namespace game {

namespace {

using engine::input::Command;

// Climbs the parents from `o`; an object counts as under itself, so a button can be listed in
// `skip` directly.
bool Under(const engine::GameObject& o, const engine::GameObject& root) {
    for (const engine::GameObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// The ways back a screen offers, by their captions and names.
bool IsWayBack(const engine::Button& b) {
    // Captions must match whole and in the same case, so a screen whose button reads "Cancel"
    // needs "Close" somewhere in the object's name, as in "CloseButton", or a `backTarget`.
    static const std::array<const char*, 4> captions = {"Back", "No", "No Thanks", "OK"};
    const std::string label = b.Label();
    if (std::find(captions.begin(), captions.end(), label) != captions.end()) return true;
    const std::string& name = b.gameObject().name();
    return name.find("Close") != std::string::npos;
}

}  // namespace

void MenuKeys::OnEnable() {
    listener_ = engine::input::PlayerInput::Of(world()).Listen(
        engine::input::PlayerInput::Round::Commands, [this](const engine::input::FrameInput& frame) {
            for (Command c : frame.commands) Hear(c);
        });
}

void MenuKeys::OnDisable() {
    // Looked up instead of taken with Of, so that disabling still works in a world that has no
    // PlayerInput.
    if (auto* input = world().GetService<engine::input::PlayerInput>()) input->Forget(listener_);
    listener_ = 0;
}

std::vector<engine::Button*> MenuKeys::Reachable() {
    std::vector<engine::Button*> out = engine::ReachableButtons(world());
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](engine::Button* b) {
                                 // Unset references in `skip` are passed over.
                                 for (const auto& root : skip)
                                     if (root && Under(b->gameObject(), *root)) return true;
                                 return false;
                             }),
              out.end());
    return out;
}

void MenuKeys::Hear(Command command) {
    if (!engine::input::IsMenuCommand(command)) return;
    // the controls page takes the next key as a binding
    if (ControlsPage::Capturing(world())) return;
    if (command == Command::MenuBack) {
        // With backKey off the command ends here and moves no focus either.
        if (backKey) Back();
        return;
    }
    engine::UiFocus& focus = engine::UiFocus::Of(world());
    const std::vector<engine::Button*> buttons = Reachable();
    if (buttons.empty()) return;
    // May be null or a button no longer reachable. The search below only compares the pointer, and
    // past it `current` is known to be in the list.
    engine::Button* current = focus.focused.get();
    // the first key on a screen, or on a panel just opened, only shows where the focus is
    if (!focus.shown || std::find(buttons.begin(), buttons.end(), current) == buttons.end()) {
        focus.focused = buttons.front();
        focus.shown = true;
        return;
    }
    engine::FocusStep step = engine::FocusStep::Up;
    switch (command) {
        case Command::MenuPress:
            // Returns straight after the press, which may have changed the screen the list was
            // made from.
            current->Press();
            return;
        case Command::MenuUp:
            step = engine::FocusStep::Up;
            break;
        case Command::MenuDown:
            step = engine::FocusStep::Down;
            break;
        case Command::MenuLeft:
            step = engine::FocusStep::Left;
            break;
        case Command::MenuRight:
            step = engine::FocusStep::Right;
            break;
        default:
            return;
    }
    // With no button that way the focus stays where it is.
    if (engine::Button* next = engine::NextFocus(buttons, *current, step)) focus.focused = next;
}

void MenuKeys::Back() {
    // The first match in Reachable's order wins, and buttons under `skip` are not considered.
    // `backTarget` is called only when no button matched.
    for (engine::Button* b : Reachable())
        if (IsWayBack(*b)) return b->Press();
    if (engine::Behaviour* target = backTarget.get()) target->CallMethod(backMethod, {});
}

}  // namespace game
