#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    children_.clear();
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroying_) return;
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    const bool now = activeInHierarchy();
    if (!was && now)
        world_.OnActivated(*this);
    else if (was && !now)
        world_.OnDeactivated(*this);
}

GameObject* GameObject::GetChild(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

GameObject* GameObject::Find(const std::string& name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (auto* f = c->Find(name)) return f;
    }
    return nullptr;
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    const bool was = activeInHierarchy();
    auto& from = parent_ ? parent_->children_ : scene_->roots;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    Scene* scene = newParent ? newParent->scene_ : scene_;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        for (auto& c : o->children_) stack.push_back(c.get());
    }
    (newParent ? newParent->children_ : scene->roots).push_back(std::move(self));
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
    world_.OnComponentAdded(*this, ref);
}

}  // namespace engine
