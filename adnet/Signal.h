#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace adnet {

// A list of handlers the network raises from its worker threads. Handlers are added from any
// thread; a raise calls a snapshot, so a handler may add another without deadlock.
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Signal& operator+=(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
        return *this;
    }
    void Raise(Args... args) const {
        std::vector<Handler> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (auto& h : snapshot) h(args...);
    }
    size_t count() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace adnet
