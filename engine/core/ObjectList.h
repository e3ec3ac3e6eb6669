#pragma once
#include <memory>
#include <vector>

namespace engine {

class GameObject;

// The children of an object or the roots of a scene, in order, owned. Taking one out leaves a
// gap that the next read closes, so removing many siblings one after another costs each of them
// the same however many there are; readers never see a gap.
class ObjectList {
public:
    ObjectList();
    ~ObjectList();
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;

    const std::vector<std::unique_ptr<GameObject>>& items() const {
        if (gaps_) Close();
        return items_;
    }
    size_t size() const { return items_.size() - gaps_; }
    bool empty() const { return size() == 0; }
    GameObject* at(size_t index) const {
        if (gaps_) Close();
        return index < items_.size() ? items_[index].get() : nullptr;
    }

    void Add(std::unique_ptr<GameObject> object);
    // Null when the object is not in this list.
    std::unique_ptr<GameObject> Take(GameObject& object);
    // Destroys them all, first to last.
    void Clear();

private:
    void Close() const;

    mutable std::vector<std::unique_ptr<GameObject>> items_;
    mutable size_t gaps_ = 0;
};

}  // namespace engine
