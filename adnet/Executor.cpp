/*
 * Collects actions from other threads under a lock and runs them on the thread that calls Drain,
 * logging what an action throws.
 */
#include "adnet/Executor.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"

namespace adnet {

void MainThreadExecutor::ExecuteInUpdate(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

size_t MainThreadExecutor::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Takes the whole queue in one step, so the lock is free while the actions run; an action
        // that queues another would otherwise block on a mutex its own thread holds.
        batch.swap(queue_);
        queue_.reserve(batch.size());  // the next frame's traffic is likely alike
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            engine::Debug::Log(std::string("exception in a main-thread action: ") + e.what());
        } catch (...) {
            engine::Debug::Log("exception in a main-thread action");
        }
    }
    return batch.size();
}

size_t MainThreadExecutor::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace adnet
