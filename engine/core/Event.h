#pragma once
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// An ordered list of delegates. Adding the same delegate twice calls it twice; Remove drops
// one occurrence and ignores an absent one; a call works on a snapshot, so listeners may add
// or remove while it runs.
template <class... Args>
class Event {
public:
    struct Delegate {
        std::function<void(Args...)> fn;
        std::string key;  // identity for Remove; empty = anonymous, never removed by key
    };

    template <class T>
    static std::string KeyOf(T* target, void (T::*method)(Args...)) {
        std::string key(reinterpret_cast<const char*>(&target), sizeof target);
        key.append(reinterpret_cast<const char*>(&method), sizeof method);
        return key;
    }

    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        delegates_.push_back(
            {[target, method](Args... a) { (target->*method)(a...); }, KeyOf(target, method)});
    }
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        RemoveKey(KeyOf(target, method));
    }

    // A function with an explicit identity, for listeners that are not member functions.
    void Add(std::function<void(Args...)> fn, std::string key = {}) {
        delegates_.push_back({std::move(fn), std::move(key)});
    }
    void RemoveKey(const std::string& key) {
        if (key.empty()) return;
        for (auto it = delegates_.begin(); it != delegates_.end(); ++it) {
            if (it->key == key) {
                delegates_.erase(it);
                return;
            }
        }
    }
    void Clear() { delegates_.clear(); }
    size_t Count() const { return delegates_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = delegates_;
        for (auto& d : snapshot) d.fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    std::vector<Delegate> delegates_;
};

}  // namespace engine
