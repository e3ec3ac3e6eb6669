#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {

// A named operation of a receiver's method table, sent once per play at `time` seconds.
struct TimedSignal {
    double time = 0;
    Ref<Behaviour> receiver;
    std::string method;
    MethodArg arg;
};

// A cut-scene's signal track: plays from 0 each time its object becomes active (and it is enabled)
// and sends its signals when their times are reached, in time order (equal times: list order).
// The first update after a play evaluates time 0; each later update adds that frame's game time
// (real time with `unscaledTime`). Deactivation stops it where it is.
class SignalTrack : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(SignalTrack);
    std::vector<TimedSignal> signals;
    bool playOnAwake = true;
    bool unscaledTime = false;
    Event<> stopped;  // after the last signal was sent

    void AddSignal(double time, Behaviour* receiver, std::string method, MethodArg arg = {});
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    double time() const { return time_; }
    size_t sentCount() const { return sent_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    const MethodTable& methods() const override;

private:
    std::vector<size_t> order_;  // indexes of `signals` by time
    size_t sent_ = 0;
    double time_ = 0;
    bool playing_ = false;
    bool evaluated_ = false;
};

}  // namespace engine
