#pragma once
#include "adnet/Network.h"
#include "engine/core/World.h"

namespace adnet {

// The frame loop's side of the network: at the end of every frame it hands the network the
// World's unscaled time, waits for every callback due by then, and drains the main-thread
// executor, so each callback's main-thread part runs in the frame it came due.
class NetworkPump : public engine::System {
public:
    void EndOfFrame(engine::World& world) override;
};

// Makes `policy` the World's network: creates it (a service, with its clock and the pump) or,
// when there is one already, gives it the new policy (ads made so far keep working). Headless
// runs close full-screen ads by themselves when the policy does not say when. `workerThreads` is
// the new network's (0: callbacks raised in the frame's pump itself).
Network& Install(engine::World& world, DeliveryPolicy policy = {}, bool headless = false,
                 int workerThreads = Network::kDefaultWorkerThreads);

// The World's network, or null.
Network* Find(engine::World& world);
// The World's network; installs the default one when there is none.
Network& Of(engine::World& world);

}  // namespace adnet
