#include "engine/core/BehaviourTypes.h"

namespace engine {

namespace {
// Filled while statics start up, so it is made on first use rather than in file order.
std::deque<BehaviourType>& Types() {
    static std::deque<BehaviourType> types;
    return types;
}
}  // namespace

const std::deque<BehaviourType>& BehaviourTypes::All() {
    return Types();
}

const BehaviourType* BehaviourTypes::Find(std::string_view name) {
    for (const auto& t : Types())
        if (t.name == name) return &t;
    return nullptr;
}

const std::string& BehaviourTypes::Add(std::string name, Behaviour& (*addTo)(GameObject&)) {
    return Types().emplace_back(BehaviourType{std::move(name), addTo}).name;
}

}  // namespace engine
