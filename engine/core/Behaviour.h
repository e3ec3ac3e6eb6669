#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/BehaviourTypes.h"
#include "engine/core/MethodTable.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class World;

// Something owned by a GameObject.
class Component : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    GameObject* owner() const { return gameObject_; }

private:
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
};

// A component with an enabled switch and lifecycle hooks, which the World calls (see World.h
// for the order). Every hook is optional; an exception escaping one is logged and the frame goes on.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Active in hierarchy and enabled, and its OnEnable has run.
    bool isActiveAndEnabled() const { return live_; }

    // Operations reachable by name. Override in every class that has any; the rest have none.
    virtual const MethodTable& methods() const;
    // The class's own name, from ROADHAUL_BEHAVIOUR; "Behaviour" for a class without it.
    virtual const std::string& typeName() const;
    // The frame's phases its class has code for (kUpdatePhase...), from ROADHAUL_BEHAVIOUR, so the
    // World walks only the behaviours that do something in a phase; every phase for a class
    // without it, or for a subclass that does not name itself.
    virtual uint8_t phases() const { return kEveryPhase; }

    // Calls the operation `name` of this behaviour's table after `seconds` of game time.
    void Invoke(const std::string& name, float seconds);
    void InvokeRepeating(const std::string& name, float seconds, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    // Calls an operation of the table at once; false (and one log line) when there is none.
    bool CallMethod(std::string_view name, const MethodArg& arg = {});

    // Runs the routine's first step at once; later steps resume between frames.
    CoroutineId StartCoroutine(Routine routine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}

    // Per-behaviour cancellation marks for delayed calls (sequence numbers; see Scheduler).
    uint64_t cancelAllSeq() const { return cancelAllSeq_; }
    uint64_t cancelSeqOf(const std::string& name) const;

private:
    friend class World;
    friend class Scheduler;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool destroyed_ = false;
    bool pendingStart_ = false;
    // Where the World's list of behaviours that take part in the frame holds it, if it does.
    enum class Visits : uint8_t { No, Joining, Listed };
    Visits visits_ = Visits::No;
    uint8_t phases_ = kEveryPhase;  // phases(), read as it joins
    size_t joinSlot_ = 0;           // while joining
    size_t slot_ = SIZE_MAX;
    uint64_t order_ = 0;  // creation order, the order the frame's phases go in
    // Its routines in the order they started (the scheduler's), so stopping them all takes no search.
    CoroutineRecord* firstRoutine_ = nullptr;
    CoroutineRecord* lastRoutine_ = nullptr;
    uint64_t cancelAllSeq_ = 0;
    std::vector<std::pair<std::string, uint64_t>> cancelByName_;
};

}  // namespace engine
