#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/input/Controls.h"

namespace engine {
class World;
}

namespace engine::input {

// What the player did since the last frame, as the window read it.
struct FrameInput {
    std::vector<Command> commands;  // in the order they were pressed
    bool focusLost = false;
    DriveIntent drive;  // keys, gamepads and on-screen pedals together
    // Every key and gamepad button first pressed, bound or not, for a screen that waits for one.
    std::vector<Key> keysPressed;
    std::vector<PadButton> buttonsPressed;
    bool closeRequested = false;  // the window's close button
};

// The player's input on its way into the game (a service of the World). The window publishes
// each frame's input before the frame runs; headless runs publish none, so nothing listening ever
// hears a thing. Listeners hear it at once, those of the commands before the drivers, so a pause
// pressed this frame already keeps the truck from being driven.
class PlayerInput {
public:
    enum class Round { Commands, Drive };
    using Listener = std::function<void(const FrameInput&)>;

    // The World's, made on first use.
    static PlayerInput& Of(World& world);

    // An id for Forget; a listener is heard in its round in the order listeners were added.
    int Listen(Round round, Listener listener);
    void Forget(int id);

    void Publish(FrameInput input);
    const FrameInput& last() const { return last_; }
    // How many inputs have been published: a screen that waits for the next key tells the one
    // that opened it from those after.
    uint64_t published() const { return published_; }

    // Set by a driver while it hears the drive round: the on-screen pedals are wanted.
    bool showPedals = false;
    // Set by whoever hears a close of the window and asks the player first; otherwise the
    // window closes at once. Cleared as each frame's input is published.
    bool closeTaken = false;
    // What the keys and buttons do; the window reads them as it reads its events.
    Bindings bindings = Bindings::Defaults();

private:
    struct Entry {
        int id;
        Round round;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    FrameInput last_;
    uint64_t published_ = 0;
};

}  // namespace engine::input
