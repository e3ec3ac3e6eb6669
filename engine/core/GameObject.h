#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectList.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Behaviour;
class World;
struct Scene;

// A node of a scene: name, tag, activation, children by index, a transform and owned components.
class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    std::string tag = "Untagged";
    bool CompareTag(const std::string& t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const;
    // First child (depth-first) with this name, or null.
    GameObject* Find(const std::string& name) const;
    // Moves this object under a new parent (null: a root of its scene), keeping its local layout.
    void SetParent(GameObject* newParent);
    Scene* scene() const { return scene_; }
    World& world() const { return world_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_.items())
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_.items(); }

private:
    friend class World;
    friend class ObjectList;
    void Attach(std::unique_ptr<Component> c);

    World& world_;
    std::string name_;
    bool activeSelf_ = true;
    bool destroying_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    ObjectList children_;
    size_t siblingIndex_ = 0;  // its place among its parent's children or its scene's roots
};

}  // namespace engine
