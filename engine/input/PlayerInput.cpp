/*
 * Delivers each frame's input to the registered listeners, the commands round first and the drive
 * round after it. Of keeps one instance per World, made on first use. Publish stores the frame and
 * clears the per-frame flags before it calls anyone, so a flag set by a listener lasts until the
 * next input is published.
 */
#include "engine/input/PlayerInput.h"

#include <algorithm>
#include <memory>

#include "engine/core/World.h"

namespace engine::input {

PlayerInput& PlayerInput::Of(World& world) {
    if (auto* p = world.GetService<PlayerInput>()) return *p;
    auto p = std::make_shared<PlayerInput>();
    world.SetService<PlayerInput>(p);
    return *p;
}

int PlayerInput::Listen(Round round, Listener listener) {
    listeners_.push_back({nextId_, round, std::move(listener)});
    return nextId_++;
}

void PlayerInput::Forget(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; }),
        listeners_.end());
}

void PlayerInput::Publish(FrameInput input) {
    last_ = std::move(input);
    ++published_;
    showPedals = false;
    closeTaken = false;
    for (Round round : {Round::Commands, Round::Drive}) {
        // a listener may come or go while it hears (a pause switching panels): each is looked up afresh
        std::vector<int> ids;
        // Ids are gathered as the round starts: a listener added to the same round meanwhile waits
        // for the next frame.
        for (const Entry& e : listeners_)
            if (e.round == round) ids.push_back(e.id);
        for (int id : ids) {
            auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                   [id](const Entry& e) { return e.id == id; });
            if (it == listeners_.end()) continue;
            // A copy, since a listener that forgets itself or adds another would destroy or move
            // the stored function while it runs.
            const Listener listener = it->listener;
            listener(last_);
        }
    }
}

}  // namespace engine::input
