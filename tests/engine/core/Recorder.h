/*
 * Gives tests a behaviour whose hooks go into a journal they own, so several recorders show one
 * common order; callbacks let a test act from inside a hook.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

// Writes every hook it receives into a shared journal as "<name>.<Hook>".
class Recorder : public engine::Behaviour {
public:
    Recorder(std::vector<std::string>& journal, std::string name)
        : journal_(journal), name_(std::move(name)) {}
    std::function<void()> onStart, onAwake, onUpdate;
    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake();
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart();
    }
    void Update() override {
        // Counted and not noted, so journals do not grow with each frame.
        ++updates;
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    int updates = 0;

private:
    void Note(const char* hook) { journal_.push_back(name_ + "." + hook); }
    // Must outlive the recorder, since OnDestroy still writes to it.
    std::vector<std::string>& journal_;
    std::string name_;
};
