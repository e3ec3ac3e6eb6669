#include "engine/timeline/SignalTrack.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {

void SignalTrack::AddSignal(double time, Behaviour* receiver, std::string method, MethodArg arg) {
    signals.push_back({time, Ref<Behaviour>(receiver), std::move(method), std::move(arg)});
}

void SignalTrack::Play() {
    // the list is read at play time, so a builder may fill it in any order
    order_.resize(signals.size());
    std::iota(order_.begin(), order_.end(), size_t{0});
    std::stable_sort(order_.begin(), order_.end(),
                     [this](size_t a, size_t b) { return signals[a].time < signals[b].time; });
    sent_ = 0;
    time_ = 0;
    evaluated_ = false;
    playing_ = true;
}

void SignalTrack::Stop() {
    playing_ = false;
}

void SignalTrack::OnEnable() {
    if (playOnAwake) Play();
}

void SignalTrack::OnDisable() {
    Stop();
}

void SignalTrack::Update() {
    if (!playing_) return;
    if (evaluated_) time_ += unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    evaluated_ = true;
    while (playing_ && sent_ < order_.size()) {
        const size_t index = order_[sent_];
        if (index >= signals.size() || signals[index].time > time_) break;
        ++sent_;  // counted first: a receiver that throws does not get the signal again
        const TimedSignal signal = signals[index];
        if (Behaviour* receiver = signal.receiver.get()) {
            receiver->CallMethod(signal.method, signal.arg);
        } else {
            char at[32];
            std::snprintf(at, sizeof at, "%g", signal.time);
            Debug::Log("Timeline: the signal \"" + signal.method + "\" at " + at + " s has no receiver");
        }
        // a signal may hide the cut-scene that holds this track
        if (!isActiveAndEnabled()) return;
    }
    if (playing_ && sent_ >= order_.size()) {
        playing_ = false;
        stopped.Invoke();
    }
}

const MethodTable& SignalTrack::methods() const {
    static const auto table =
        MethodTable::Of<SignalTrack>({{"Play", &SignalTrack::Play}, {"Stop", &SignalTrack::Stop}});
    return table;
}

}  // namespace engine
