#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adnet/Types.h"
#include "engine/core/Result.h"

namespace adnet {

// How the stand-in network answers. Text form (the --ads option):
//   "fill=0.9,latency=0.4,seed=1,watch=10,close=5"  any subset, defaults below
//   "offline"                                       every load fails with a network error
//   "manual"                                        nothing is raised until a test releases it
class DeliveryPolicy {
public:
    enum class Mode { Automatic, Offline, Manual };

    Mode mode = Mode::Automatic;
    double fill = 0.95;     // chance that a load fills
    double latency = 0.5;   // mean seconds (unscaled clock) before a load or initialisation answers
    uint64_t seed = 1;      // outcomes and latencies repeat run to run for one seed
    double watch = 10;      // seconds a rewarded ad must stay on screen to earn its reward
    double autoClose = -1;  // seconds after which a full-screen ad closes by itself; negative: never
    std::vector<std::pair<std::string, AdapterState>> adapters = {
        {"adnet.AdNetwork", AdapterState::Ready}, {"adnet.MediationPartner", AdapterState::Ready}};
    Reward reward{{}, "coins", 10};
    AdValue paidValue{"USD", 1250, AdValue::Precision::Estimated};

    // The longest that watch and close may be: headless runs must see every ad go.
    static constexpr double kMaxOnScreen = 30;
    // What a headless run closes full-screen ads after when the policy does not say.
    static constexpr double kHeadlessClose = 5;

    static DeliveryPolicy Manual();
    static DeliveryPolicy Offline();
    // An error for text it cannot read. `seed` holds unless the text gives one: the --ads option
    // follows --seed that way.
    static engine::Result<DeliveryPolicy> Parse(std::string_view text, uint64_t seed = 1);
    std::string ToString() const;
};

}  // namespace adnet
