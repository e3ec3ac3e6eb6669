#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectList.h"

namespace engine {

class GameObject;
class World;

struct Scene {
    std::string name;
    int buildIndex = -1;  // -1: the persistent scene
    ObjectList roots;
};

// A scene in the build: its builder creates the objects and wires them (the editor's work);
// `prepare`, when set, loads its assets off the main thread before an asynchronous load completes.
struct SceneEntry {
    std::string name;
    std::function<void(World&)> build;
    std::function<void()> prepare = {};
};

// What an asynchronous load reports to its caller.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

private:
    friend class World;
    float progress_ = 0;
    bool done_ = false;
    int target = -1;
    uint64_t startFrame = 0;
    std::function<void()> prepare = {};
    std::shared_ptr<void> job;  // the preparation running off the main thread
};

// Access to the current World's scenes.
class SceneManager {
public:
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static const Scene& GetActiveScene();
    static int sceneCountInBuildSettings();
};

}  // namespace engine
