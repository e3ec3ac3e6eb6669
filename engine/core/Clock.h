#pragma once
#include <chrono>
#include <functional>

namespace engine {

// Where each frame's real delta comes from: the wall clock when playing, a fixed step of
// virtual time in headless runs and tests.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Seconds since the previous frame (the World caps it at 0.1).
    virtual double Tick() = 0;
    virtual bool isVirtual() const = 0;
};

class FixedFrameClock : public FrameClock {
public:
    explicit FixedFrameClock(double step) : step_(step) {}
    double Tick() override { return step_; }
    bool isVirtual() const override { return true; }
    double step() const { return step_; }

private:
    double step_;
};

// Wall clock held to a target frame rate by sleeping out the rest of each frame.
class RealFrameClock : public FrameClock {
public:
    explicit RealFrameClock(int targetFps);
    double Tick() override;
    bool isVirtual() const override { return false; }

private:
    std::chrono::steady_clock::duration frame_;
    std::chrono::steady_clock::time_point last_, next_;
};

// UTC wall-clock time: start time plus elapsed time plus any offset. Elapsed time follows the
// frame clock, so in headless runs an hour of play moves it by an hour.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    Clock() : start_(std::chrono::system_clock::now()) {}
    explicit Clock(TimePoint start) : start_(start) {}

    TimePoint Now() const {
        const double secs = (elapsed_ ? elapsed_() : 0.0) + offset_;
        return start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::chrono::duration<double>(secs));
    }
    void SetStart(TimePoint start) { start_ = start; }
    void SetElapsedSource(std::function<double()> elapsed) { elapsed_ = std::move(elapsed); }
    void Advance(double seconds) { offset_ += seconds; }

private:
    TimePoint start_;
    std::function<double()> elapsed_;
    double offset_ = 0;
};

}  // namespace engine
