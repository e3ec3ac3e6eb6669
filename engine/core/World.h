#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine {

// A part of the platform that joins the frame loop (physics, audio mixer, renderer, ad network).
class System {
public:
    virtual ~System() = default;
    virtual void FixedStep(World&, float /*dt*/) {}  // after every FixedUpdate pass
    virtual void EndOfFrame(World&) {}               // after LateUpdate
    virtual void SceneUnloading(World&, Scene&) {}   // before a scene's objects are destroyed
    virtual void ObjectDestroying(World&, GameObject&) {}
};

// The engine's runtime: scenes, objects, the frame loop and the shared services.
//
// A frame: Starts pending (repeated until none is left), fixed steps (FixedUpdate, physics and
// its events) for the game time that passed, Starts again, Update, the routine phase (delayed
// calls and coroutines that are due), LateUpdate, the systems' end of frame, then destruction
// and scene changes requested during the frame.
class World {
public:
    explicit World(std::unique_ptr<FrameClock> frameClock = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The World the static accessors (Time, SceneManager, Random, ...) read.
    static World& Current() {
        if (!current_) NoWorldRunning();
        return *current_;
    }
    static World* CurrentOrNull() { return current_; }
    void MakeCurrent() { current_ = this; }

    void Frame();
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

    // ---- objects ----
    // A new active object: under `parent`, else a root of the scene being built or the active scene.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    void Destroy(GameObject* obj);  // at the end of the frame
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* obj);
    void DontDestroyOnLoad(GameObject* obj);

    // While a build is open, new objects and components do not wake; closing the outermost
    // build wakes and enables everything it created that is active. Scene builders and
    // prefabs run inside one, so they can wire references before Awake.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    struct BuildScope {
        World& w;
        explicit BuildScope(World& world) : w(world) { w.BeginBuild(); }
        ~BuildScope() { w.EndBuild(); }
    };

    // A registered template: a function that builds an object tree under a parent.
    using Prefab = std::function<GameObject*(World&, GameObject* parent)>;
    GameObject* Instantiate(const Prefab& prefab, GameObject* parent);

    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachBehaviour([&](Behaviour& b) {
            if (!found && b.isActiveAndEnabled())
                if (auto* t = dynamic_cast<T*>(&b)) found = t;
        });
        return found;
    }
    // First enabled behaviour on an active object whose class has this type name.
    Behaviour* FindBehaviourByTypeName(std::string_view typeName) const;
    // Every live behaviour, in creation order.
    void ForEachBehaviour(const std::function<void(Behaviour&)>& fn) const;
    // Roots of the persistent scene, then of the active scene.
    std::vector<GameObject*> Roots() const;
    GameObject* FindObject(const std::string& name) const;  // first active object with this name

    // ---- hooks raised by systems ----
    void SendTriggerEnter(GameObject& target, Collider& other);
    void SendTriggerExit(GameObject& target, Collider& other);
    void SendCollisionEnter(GameObject& target, Collision& collision);

    // ---- scenes ----
    void RegisterScene(SceneEntry entry);
    int sceneCount() const { return static_cast<int>(sceneEntries_.size()); }
    int SceneIndex(const std::string& name) const;  // -1 when not in the build
    const SceneEntry* sceneEntry(int index) const;
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    const Scene& activeScene() const { return *activeScene_; }
    Scene& activeScene() { return *activeScene_; }
    // Replaces the active scene now (between frames: the first load, tests).
    void LoadSceneNow(int buildIndex);
    // A scene builder that cannot build its scene says why here: the same one log line as a
    // builder that throws.
    void SceneBuildFailed(const std::string& why);
    // Scene loads complete in this many frames at the least, so loading bars are seen.
    void SetAsyncLoadFrames(int frames) { asyncLoadFrames_ = std::max(1, frames); }

    // ---- clocks, services ----
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    RandomGenerator& random() { return random_; }
    Clock& utcClock() { return utc_; }
    FrameClock& frameClock() { return *frameClock_; }
    void SetFrameClock(std::unique_ptr<FrameClock> clock);

    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems_.push_back(std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // Shared services by type (prefs, locale, audio, ad network).
    template <class T>
    void SetService(std::shared_ptr<T> service) {
        services_[std::type_index(typeid(T))] = std::move(service);
        servicesStamp_ = NextServicesStamp();
    }
    template <class T>
    T* GetService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // Changes whenever a service is set and is never the same for two Worlds, so a service found
    // once can be kept for as long as the current World's stamp stays the same.
    uint64_t servicesStamp() const { return servicesStamp_; }

    // Per-frame callbacks outside any object (the scenario runner, the ad executor).
    void AddFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }

    // Application-level state.
    int sleepTimeout = 0;  // see SleepTimeout
    std::function<void(const std::string&)> urlOpener;

    // Internal: the lifecycle calls made by GameObject and Behaviour.
    void OnComponentAdded(GameObject& obj, Component& c);
    void OnActivated(GameObject& obj);
    void OnDeactivated(GameObject& obj);
    void OnBehaviourEnabled(Behaviour& b, bool on);
    void OnBehaviourGone(Behaviour& b);

private:
    void RunStarts();
    void FixedSteps();
    template <class F>
    void Call(Behaviour& b, const char* hook, F&& f);
    template <class F>
    void Visit(const char* hook, uint8_t phase, F&& f);
    void TakePart(Behaviour& b);
    void SettleVisits();
    void Wake(GameObject& obj);
    void EnableHooks(Behaviour& b);
    void DisableHooks(Behaviour& b);
    void DestroyNow(GameObject& obj);
    void DestroyHooks(GameObject& obj);
    void EndFrame();
    void ReplaceScene(int buildIndex);
    void AdvanceAsyncLoads();
    static uint64_t NextServicesStamp();
    [[noreturn]] static void NoWorldRunning();

    // Inline, as every static accessor (Time, Prefs, ...) reads it.
    static inline World* current_ = nullptr;

    TimeState time_;
    Scheduler scheduler_;
    RandomGenerator random_;
    Clock utc_;
    std::unique_ptr<FrameClock> frameClock_;
    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    uint64_t servicesStamp_ = NextServicesStamp();
    std::vector<std::function<void()>> frameHooks_;

    std::vector<SceneEntry> sceneEntries_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    Scene* buildingScene_ = nullptr;
    int pendingLoad_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
    int asyncLoadFrames_ = 8;

    std::vector<Behaviour*> behaviours_;  // creation order; null slots are compacted at frame end
    bool slotsDirty_ = false;
    uint64_t nextOrder_ = 0;
    // The behaviours the phases visit: live and started, by creation order, so a frame costs what
    // takes part in it and not what lies dormant. Entries of ones that left stay until the list
    // settles (null once destroyed); ones that join wait beside it, in any order, until then.
    struct Visited {
        uint64_t order;
        Behaviour* b;
    };
    std::vector<Visited> visited_;
    std::vector<Behaviour*> joining_;
    bool visitsLeft_ = false;
    std::vector<Ref<Behaviour>> pendingStarts_;
    std::vector<Ref<GameObject>> toWake_;
    std::vector<Ref<GameObject>> toDestroy_;
    std::vector<Ref<Component>> componentsToDestroy_;
    int buildDepth_ = 0;
    bool quit_ = false;
    bool shuttingDown_ = false;
};

}  // namespace engine
