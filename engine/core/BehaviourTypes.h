#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/GameObject.h"

namespace engine {

class Behaviour;

// One behaviour class of the program: its name and a way to put one on an object.
struct BehaviourType {
    std::string name;
    Behaviour& (*addTo)(GameObject&);
};

// Every behaviour class of the program, each entered once by ROADHAUL_BEHAVIOUR in its own body.
class BehaviourTypes {
public:
    static const std::deque<BehaviourType>& All();
    static const BehaviourType* Find(std::string_view name);
    // Keeps the type and returns its name, which stays put for the program's life.
    static const std::string& Add(std::string name, Behaviour& (*addTo)(GameObject&));
};

template <class T>
Behaviour& AddBehaviour(GameObject& on) {
    return *on.AddComponent<T>();
}

// The frame's phases a behaviour class has code for, as bits.
inline constexpr uint8_t kFixedUpdatePhase = 1, kUpdatePhase = 2, kLateUpdatePhase = 4, kEveryPhase = 7;

// The phases a class overrides, itself or through a class between it and Behaviour: a hook it does
// not declare is found in Behaviour, whose empty one it would run.
template <class T>
constexpr uint8_t PhasesOf() {
    using Empty = void (Behaviour::*)();
    return uint8_t((std::is_same_v<decltype(&T::FixedUpdate), Empty> ? 0 : kFixedUpdatePhase) |
                   (std::is_same_v<decltype(&T::Update), Empty> ? 0 : kUpdatePhase) |
                   (std::is_same_v<decltype(&T::LateUpdate), Empty> ? 0 : kLateUpdatePhase));
}

}  // namespace engine

// The first line of every behaviour class's public part, naming the class itself:
// ROADHAUL_BEHAVIOUR(Rotator); It gives the class its type name and enters it in BehaviourTypes. The
// entry is an inline static member rather than a registering static in the class's .cpp: the linker
// drops an object file of a static library that nothing references, and such a static with it, while
// the inline member comes with every file that sees the class and typeName() uses it, so every class
// that can be made is entered.
#define ROADHAUL_BEHAVIOUR(Type)                                                                   \
    const std::string& typeName() const override {                                                 \
        static_assert(std::is_same_v<std::remove_cvref_t<decltype(*this)>, Type>,                  \
                      "ROADHAUL_BEHAVIOUR names the class it is in");                              \
        return kTypeName;                                                                          \
    }                                                                                              \
    uint8_t phases() const override {                                                              \
        return typeid(*this) == typeid(Type) ? ::engine::PhasesOf<Type>() : ::engine::kEveryPhase; \
    }                                                                                              \
    static inline const std::string& kTypeName =                                                   \
        ::engine::BehaviourTypes::Add(#Type, &::engine::AddBehaviour<Type>)
