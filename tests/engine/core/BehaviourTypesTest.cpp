/*
 * Checks the table of behaviour types against the compiler's own type information. Each entry is
 * asked to add its component to a fresh object, and the name in the entry, the component's
 * typeName and its real class name have to agree. A second test looks up a list of names that must
 * be present in this executable.
 */
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "engine/core/Behaviour.h"
#include "engine/testing/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// The class's own name as the compiler spells it, without its namespaces.
std::string ClassName(const Behaviour& b) {
    int status = 0;
    // The demangled name is allocated with malloc, so it is released with free; on failure the raw
    // name is used instead.
    std::unique_ptr<char, decltype(&std::free)> full(
        abi::__cxa_demangle(typeid(b).name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 ? full.get() : typeid(b).name();
    // Cutting after the last "::" turns a name like "a::b::Text" into "Text".
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace

TEST(BehaviourTypes, EachTypeMakesItsOwnClassAndIsNamedAfterIt) {
    TestWorld t;
    std::set<std::string> names;
    for (const BehaviourType& type : BehaviourTypes::All()) {
        EXPECT_TRUE(names.insert(type.name).second) << "two types named " << type.name;
        GameObject* o = t.Create("fresh");
        o->SetActive(false);  // its hooks stay unrun: a type is made bare, with nothing wired
        Behaviour& b = type.addTo(*o);
        EXPECT_EQ(b.typeName(), type.name);
        EXPECT_EQ(ClassName(b), type.name);
        // The addresses are compared, so Find has to return the very entry in the table and not an
        // equal copy.
        EXPECT_EQ(BehaviourTypes::Find(type.name), &type);
    }
}

TEST(BehaviourTypes, EveryLayerLinkedHereHasItsTypesEntered) {
    for (const char* name :
         {"Text", "Button", "Slider", "AudioSource", "Camera", "BoxCollider", "TruckController",
          "SignalTrack", "TextTween", "Rotator", "TypeWriterTextEffects", "GameManager", "MainMenue",
          "DailyRewardds", "Admob", "RefuelPanel", "ShownTruckName"})
        EXPECT_NE(BehaviourTypes::Find(name), nullptr) << name;
}
