/*
 * Checks that a list of siblings, whether children of one parent or roots of the world, keeps its
 * order and has no gaps as objects leave it. The parameterised test removes some of six siblings,
 * at once or at frame end, and compares what is left with a plain list of names. Each of the six
 * carries a Counter, whose log shows how long the list was when the object went. A last test
 * covers reparenting, kept objects and scene loads.
 */
#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;
using Names = std::vector<std::string>;

namespace {

// Notes, as it goes, how many siblings its object still has.
class Counter : public Behaviour {
public:
    explicit Counter(Names& log) : log_(log) {}
    void OnDestroy() override {
        GameObject* p = gameObject().parent();
        // The object still counts itself here, because the hook runs before it leaves the list:
        // the first of six to go reports 6.
        const size_t n = p ? p->childCount() : gameObject().world().Roots().size();
        log_.push_back(gameObject().name() + " of " + std::to_string(n));
    }

private:
    Names& log_;
};

Names NamesOf(const std::vector<GameObject*>& objects) {
    Names out;
    for (GameObject* o : objects) out.push_back(o->name());
    return out;
}

// The siblings as every way of reading them shows them; they must agree.
Names Siblings(TestWorld& t, GameObject* parent) {
    if (!parent) return NamesOf(t->Roots());
    std::vector<GameObject*> byList, byIndex, byTransform;
    for (auto& c : parent->children()) byList.push_back(c.get());
    for (size_t i = 0; i < parent->childCount(); ++i) byIndex.push_back(parent->GetChild(i));
    for (size_t i = 0; i < parent->transform().childCount(); ++i)
        byTransform.push_back(&parent->transform().GetChild(i)->gameObject());
    EXPECT_EQ(byList, byIndex);
    EXPECT_EQ(byList, byTransform);
    return NamesOf(byList);
}

struct RemovalCase {
    const char* name;
    std::vector<int> order;  // which of the six siblings go, in turn
    // Lets gtest print the case by its name instead of as raw bytes.
    friend void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }
};

// The two flags say whether the siblings have a parent or are roots, and whether they go at frame
// end or at once.
class SiblingRemoval : public ::testing::TestWithParam<std::tuple<RemovalCase, bool, bool>> {};

TEST_P(SiblingRemoval, LeavesTheOthersInOrderAfterEachOne) {
    const auto& [c, underParent, atFrameEnd] = GetParam();
    Names log;  // outlives the world, whose shutdown still reports
    TestWorld t;
    GameObject* parent = underParent ? t.Create("parent") : nullptr;
    std::vector<GameObject*> made;
    Names left;
    for (int i = 0; i < 6; ++i) {
        made.push_back(t.Create(std::to_string(i), parent));
        made.back()->AddComponent<Counter>(log);
        left.push_back(std::to_string(i));
    }
    if (parent) made.push_back(t.Create("parent's own"));  // a root beside the parent
    Names expectedLog;
    for (int i : c.order) {
        std::erase(left, std::to_string(i));
        // left has already lost this name, so + 1 counts the object back in: the case {2, 3} logs
        // "2 of 6", then "3 of 5".
        expectedLog.push_back(std::to_string(i) + " of " + std::to_string(left.size() + 1));
        if (atFrameEnd) {
            // This only queues the object, so the list is not compared until the frame below has
            // run. The log must come out the same either way.
            t->Destroy(made[i]);
        } else {
            t->DestroyImmediate(made[i]);
            EXPECT_EQ(Siblings(t, parent), left) << "after " << i;
        }
    }
    t.Frame();
    EXPECT_EQ(Siblings(t, parent), left);
    EXPECT_EQ(log, expectedLog);

    // the list goes on working: a new sibling comes last, a search finds what is left
    t.Create("new", parent);
    left.push_back("new");
    EXPECT_EQ(Siblings(t, parent), left);
    if (parent) {
        for (auto& n : left) EXPECT_EQ(parent->Find(n)->name(), n);
        // The new sibling has no Counter, so one is found only if an original remains beside it.
        // FirstToLast leaves "new" alone and expects null.
        EXPECT_EQ(parent->GetComponentInChildren<Counter>() != nullptr, left.size() > 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SiblingRemoval,
                         ::testing::Combine(::testing::Values(RemovalCase{"FirstToLast", {0, 1, 2, 3, 4, 5}},
                                                              RemovalCase{"LastToFirst", {5, 4, 3, 2, 1, 0}},
                                                              RemovalCase{"Middle", {2, 3}},
                                                              RemovalCase{"EveryOther", {0, 2, 4}},
                                                              RemovalCase{"Scattered", {4, 0, 5, 2}}),
                                            ::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             // Gives names such as MiddleChildrenAtOnce; gtest needs them unique
                             // and without spaces.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Children" : "Roots") +
                                    (std::get<2>(info.param) ? "AtFrameEnd" : "AtOnce");
                         });

TEST(SiblingRemoval, ObjectsMovedOrKeptAcrossLoadsLeaveNoGap) {
    TestWorld t;
    t->RegisterScene({"next", [](World&) {}});
    GameObject* a = t.Create("a");
    GameObject* b = t.Create("b");
    GameObject* c = t.Create("c");
    GameObject* d = t.Create("d");
    t->DestroyImmediate(a);
    c->SetParent(b);
    t->DontDestroyOnLoad(d);
    // With a destroyed and c moved under b the roots are b, d; keeping d across loads then puts it
    // in front.
    EXPECT_EQ(NamesOf(t->Roots()), (Names{"d", "b"}));
    EXPECT_EQ(Siblings(t, b), Names{"c"});
    // Taken out from under b first, c outlives the destruction of its former parent.
    c->SetParent(nullptr);
    t->DestroyImmediate(b);
    EXPECT_EQ(NamesOf(t->Roots()), (Names{"d", "c"}));
    t->LoadSceneNow(0);
    EXPECT_EQ(NamesOf(t->Roots()), Names{"d"});
}

}  // namespace
