#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace adnet {

// Moves work from the network's threads to the game's main thread: any thread queues an action,
// the frame loop drains the queue once per frame and runs the actions in the order queued.
class MainThreadExecutor {
public:
    void ExecuteInUpdate(std::function<void()> action);

    // Main thread: runs every action queued before the call, in order. Actions queued while it
    // runs wait for the next drain, so a self-requeueing action cannot stall a frame. An action
    // that throws is logged and the rest still run. Returns how many ran.
    size_t Drain();

    size_t pendingCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace adnet
