/*
 * Puts a dialogue between a request to close the window and the quit itself. RequestClose
 * publishes an input frame with closeRequested set; a listening LeaveQuestion claims it through
 * PlayerInput's closeTaken and shows its dialogue, and an unclaimed request quits. While the
 * dialogue is up the back key in MenuKeys is switched on, and NoButton puts its earlier setting
 * back.
 */
#include "game/menus/LeaveQuestion.h"

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"
#include "game/common/AudioControlls.h"
#include "game/common/ScreenHelpers.h"
#include "game/menus/MenuKeys.h"

namespace game {

using engine::input::PlayerInput;
using screen::PlaySound;
using screen::SetActive;

void LeaveQuestion::OnEnable() {
    listener_ = PlayerInput::Of(world()).Listen(PlayerInput::Round::Commands,
                                                [this](const engine::input::FrameInput& f) { Hear(f); });
}

void LeaveQuestion::OnDisable() {
    if (auto* input = world().GetService<PlayerInput>()) input->Forget(listener_);
    listener_ = 0;
}

void LeaveQuestion::Hear(const engine::input::FrameInput& frame) {
    if (!frame.closeRequested) return;
    // Claimed before the checks below, so a second request while the dialogue is up neither quits
    // nor asks again.
    PlayerInput::Of(world()).closeTaken = true;
    engine::GameObject* d = dialogue.get();
    if (!d || d->activeInHierarchy()) return;
    if (engine::Behaviour* target = askTarget.get()) target->CallMethod(askMethod, {});
    if (MenuKeys* k = keys.get()) {
        // Kept only as the dialogue goes from hidden to shown: a repeat would overwrite it with
        // the true set here.
        keysBack_ = k->backKey;
        k->backKey = true;
    }
    d->SetActive(true);
}

bool LeaveQuestion::Holding(engine::World& world) {
    bool held = false;
    const uint64_t now = PlayerInput::Of(world).published();
    world.ForEachBehaviour([&](engine::Behaviour& b) {
        if (auto* q = dynamic_cast<LeaveQuestion*>(&b)) {
            const engine::GameObject* d = q->dialogue.get();
            // The comparison holds until published() moves on, so the input that answered No is
            // still withheld from whoever asks here.
            held = held || (d && d->activeInHierarchy()) || q->closedAt_ == now;
        }
    });
    return held;
}

void LeaveQuestion::YesButton() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    engine::Application::Quit();
}

void LeaveQuestion::NoButton() {
    PlaySound(&AudioControlls::PlayClickClipSound);
    SetActive(dialogue, false);
    if (MenuKeys* k = keys.get()) k->backKey = keysBack_;
    closedAt_ = PlayerInput::Of(world()).published();
}

const engine::MethodTable& LeaveQuestion::methods() const {
    using L = LeaveQuestion;
    static const auto table = engine::MethodTable::Of<L>({
        {"YesButton", &L::YesButton},
        {"NoButton", &L::NoButton},
    });
    return table;
}

void RequestClose(engine::World& world) {
    engine::input::FrameInput frame;
    frame.closeRequested = true;
    PlayerInput& input = PlayerInput::Of(world);
    input.Publish(std::move(frame));
    // Read after Publish, because a listener sets it while hearing the frame.
    if (!input.closeTaken) engine::Application::Quit();
}

}  // namespace game
