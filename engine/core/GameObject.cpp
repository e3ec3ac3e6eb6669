/*
 * Maintains the object tree: a parent owns its children and a scene its roots, each through an
 * ObjectList. SetActive and SetParent both compare activeInHierarchy before and after the change
 * and tell the World only when it flips. ObjectList leaves null gaps where objects are taken out,
 * and Close squeezes them out later.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

// Children go first, while this object's components and other members still exist for their
// destructors to reach.
GameObject::~GameObject() {
    children_.Clear();
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroying_) return;
    // Under an inactive parent the flag changes but the effective state does not, so the World
    // hears nothing.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    const bool now = activeInHierarchy();
    if (!was && now)
        world_.OnActivated(*this);
    else if (was && !now)
        world_.OnDeactivated(*this);
}

GameObject* GameObject::GetChild(size_t index) const {
    return children_.at(index);
}

GameObject* GameObject::Find(const std::string& name) const {
    for (auto& c : children_.items()) {
        // A child's whole subtree is searched before its next sibling; this object's own name is
        // not tested.
        if (c->name_ == name) return c.get();
        if (auto* f = c->Find(name)) return f;
    }
    return nullptr;
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before parent_ changes, since the answer depends on the old chain of parents.
    const bool was = activeInHierarchy();
    auto& from = parent_ ? parent_->children_ : scene_->roots;
    std::unique_ptr<GameObject> self = from.Take(*this);
    // Nothing has been altered yet at this point, so giving up leaves the tree as it was.
    // Otherwise self owns the object until the new list takes it.
    if (!self) return;
    parent_ = newParent;
    Scene* scene = newParent ? newParent->scene_ : scene_;
    // Each object holds its own scene pointer, so the whole subtree is updated.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        for (auto& c : o->children_.items()) stack.push_back(c.get());
    }
    (newParent ? newParent->children_ : scene->roots).Add(std::move(self));
    transform_.MarkChanged();  // the same local layout under another parent
    const bool now = activeInHierarchy();
    if (!was && now)
        world_.OnActivated(*this);
    else if (was && !now)
        world_.OnDeactivated(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    // The World is told last, once the component knows its object and is stored in it.
    world_.OnComponentAdded(*this, ref);
}

// ---------------------------------------------------------------- siblings

ObjectList::ObjectList() = default;
ObjectList::~ObjectList() = default;

void ObjectList::Add(std::unique_ptr<GameObject> object) {
    object->siblingIndex_ = items_.size();
    items_.push_back(std::move(object));
}

std::unique_ptr<GameObject> ObjectList::Take(GameObject& object) {
    size_t index = object.siblingIndex_;
    // The stored index is only trusted if that slot really holds the object; otherwise the list is
    // compacted and searched, and an object from elsewhere yields null.
    if (index >= items_.size() || items_[index].get() != &object) {
        Close();
        auto it = std::find_if(items_.begin(), items_.end(), [&](auto& p) { return p.get() == &object; });
        if (it == items_.end()) return nullptr;
        index = static_cast<size_t>(it - items_.begin());
    }
    std::unique_ptr<GameObject> taken = std::move(items_[index]);
    // A gap keeps later siblings' indices valid without shifting them. Taking B from A, B, C
    // leaves A, null, C with one gap; taking C then pops both trailing slots and returns the count
    // to zero.
    if (index + 1 < items_.size()) {
        ++gaps_;
        return taken;
    }
    items_.pop_back();
    while (!items_.empty() && !items_.back()) {
        items_.pop_back();
        --gaps_;
    }
    return taken;
}

void ObjectList::Clear() {
    items_.clear();
    gaps_ = 0;
}

void ObjectList::Close() const {
    size_t kept = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i]) continue;
        // Survivors slide down in their original order and get their new index: in A, null, C, C
        // moves to 1 and the list shrinks to 2.
        if (kept != i) {
            items_[kept] = std::move(items_[i]);
            items_[kept]->siblingIndex_ = kept;
        }
        ++kept;
    }
    items_.resize(kept);
    gaps_ = 0;
}

}  // namespace engine
