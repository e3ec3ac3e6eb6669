/*
 * Connects a behaviour to its World: enabling and destruction are reported to the World, delayed
 * calls and routines go to its scheduler, and named operations are looked up in the class's method
 * table. Except where owner() is tested first, these methods need the behaviour to belong to a
 * GameObject.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}

Behaviour::~Behaviour() {
    // Without an owner there is no World to reach, and world() would follow a null pointer.
    if (owner()) world().OnBehaviourGone(*this);
}

const MethodTable& Behaviour::methods() const {
    static const auto table = MethodTable::Of<Behaviour>({});
    return table;
}

const std::string& Behaviour::typeName() const {
    static const std::string name = "Behaviour";
    return name;
}

void Behaviour::setEnabled(bool on) {
    // Setting the same value again returns here, so the World hears only of real changes.
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner()) world().OnBehaviourEnabled(*this, on);
}

void Behaviour::Invoke(const std::string& name, float seconds) {
    world().scheduler().Invoke(*this, name, seconds);
}

void Behaviour::InvokeRepeating(const std::string& name, float seconds, float repeatRate) {
    world().scheduler().Invoke(*this, name, seconds, repeatRate);
}

void Behaviour::CancelInvoke() {
    // Removes nothing from the scheduler; it records a fresh sequence number as the mark up to
    // which this behaviour's calls are cancelled.
    cancelAllSeq_ = world().scheduler().NextSeq();
}

void Behaviour::CancelInvoke(const std::string& name) {
    const uint64_t seq = world().scheduler().NextSeq();
    // A name cancelled again has its mark moved forward, so the list holds one entry per name
    // however often it is cancelled.
    for (auto& [n, s] : cancelByName_)
        if (n == name) {
            s = seq;
            return;
        }
    cancelByName_.emplace_back(name, seq);
}

uint64_t Behaviour::cancelSeqOf(const std::string& name) const {
    for (auto& [n, s] : cancelByName_)
        if (n == name) return s;
    // 0 stands for a name that was never cancelled.
    return 0;
}

bool Behaviour::CallMethod(std::string_view name, const MethodArg& arg) {
    // methods() is virtual, so the search uses the table of the object's actual class.
    const MethodTable::Method* m = methods().Find(name);
    if (!m) {
        Debug::Log(typeName() + " has no operation \"" + std::string(name) + "\"");
        return false;
    }
    m->call(*this, arg);
    return true;
}

CoroutineId Behaviour::StartCoroutine(Routine routine) {
    // The owner is tested first because gameObject() dereferences it. Only the object's activity
    // counts, not enabled(), and a refused start returns the id 0.
    if (!owner() || !gameObject().activeInHierarchy()) {
        Debug::Log("a routine of " + typeName() + " cannot start: its object is inactive");
        return 0;
    }
    return world().scheduler().Start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(CoroutineId id) {
    world().scheduler().Stop(id);
}
void Behaviour::StopAllCoroutines() {
    world().scheduler().StopAll(*this);
}

}  // namespace engine
