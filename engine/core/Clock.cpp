#include "engine/core/Clock.h"

#include <thread>

namespace engine {

RealFrameClock::RealFrameClock(int targetFps)
    : frame_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(1.0 / (targetFps > 0 ? targetFps : 60)))),
      last_(std::chrono::steady_clock::now()),
      next_(last_ + frame_) {}

double RealFrameClock::Tick() {
    auto now = std::chrono::steady_clock::now();
    if (now < next_) {
        std::this_thread::sleep_until(next_);
        now = std::chrono::steady_clock::now();
    }
    // a long stall does not make the following frames rush to catch up
    next_ = std::max(next_ + frame_, now);
    const double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
}

}  // namespace engine
