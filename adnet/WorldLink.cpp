/*
 * Ties one network to a World as a service and pumps it at the end of each frame; asking for a
 * network that is not there yet installs a default one, which later calls then find.
 */
#include "adnet/WorldLink.h"

namespace adnet {

void NetworkPump::EndOfFrame(engine::World& world) {
    Network* network = world.GetService<Network>();
    if (!network) return;
    network->AdvanceTo(world.time().unscaledTime);
    network->executor().Drain();
}

Network& Install(engine::World& world, DeliveryPolicy policy, bool headless, int workerThreads) {
    // Set before the branch below, so a network that already exists gets the close time too.
    if (headless && policy.autoClose < 0) policy.autoClose = DeliveryPolicy::kHeadlessClose;
    Network* network = world.GetService<Network>();
    if (network) {
        network->SetPolicy(policy);
    } else {
        auto made = std::make_shared<Network>(std::move(policy), workerThreads);
        network = made.get();
        // Captures the World by reference, which holds because the World owns the network.
        network->SetClock([&world] { return world.time().unscaledTime; });
        world.SetService(std::move(made));
    }
    if (!world.GetSystem<NetworkPump>()) world.AddSystem(std::make_unique<NetworkPump>());
    return *network;
}

Network* Find(engine::World& world) {
    return world.GetService<Network>();
}

Network& Of(engine::World& world) {
    if (Network* n = Find(world)) return *n;
    return Install(world);
}

}  // namespace adnet
