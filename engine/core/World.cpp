/*
 * Runs the game: keeps the object trees of an active and a persistent scene, calls the hooks of
 * their behaviours, and drives the frame. Frame goes through starts, fixed steps, updates, due
 * routines and late updates, and ends in EndFrame, where queued destruction and scene changes
 * happen. Hooks may create, disable or destroy almost anything, so the loops here walk by index or
 * over a list moved aside, and check state again after a call. While a build is open, new objects
 * gather in toWake_ and wake together when it closes.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <future>

#include "engine/core/Debug.h"

namespace engine {

namespace {
uint64_t g_servicesStamp = 0;
}  // namespace

// One counter serves all Worlds and the first stamp is 1, so a stamp taken from one World does not
// match a later one from another. The counter is a plain integer: callers must not race on it.
uint64_t World::NextServicesStamp() {
    return ++g_servicesStamp;
}

// A null clock is replaced by a fixed one of 1/60 second a frame. The newest World becomes the
// current one.
World::World(std::unique_ptr<FrameClock> frameClock)
    : frameClock_(frameClock ? std::move(frameClock) : std::make_unique<FixedFrameClock>(1.0 / 60)) {
    activeScene_ = std::make_unique<Scene>();
    activeScene_->name = "";
    activeScene_->buildIndex = -2;  // nothing loaded yet
    persistentScene_ = std::make_unique<Scene>();
    persistentScene_->name = "DontDestroyOnLoad";
    // The source captures this World and reads the clock when asked, so it follows time_ without
    // being updated each frame.
    utc_.SetElapsedSource([this] { return time_.unscaledTime; });
    current_ = this;
}

// The order matters: hooks run for both scenes while all objects, systems and services still
// exist, then the objects go, and only then what they may have used.
World::~World() {
    shuttingDown_ = true;
    MakeCurrent();
    for (auto* scene : {activeScene_.get(), persistentScene_.get()}) {
        for (auto& s : systems_) s->SceneUnloading(*this, *scene);
        for (size_t i = 0; i < scene->roots.size(); ++i) DestroyHooks(*scene->roots.at(i));
    }
    activeScene_->roots.Clear();
    persistentScene_->roots.Clear();
    scheduler_.Clear();
    // A future from std::async waits in its destructor, so dropping the last reference to a load
    // whose job is still running blocks here until the job ends.
    asyncLoads_.clear();
    systems_.clear();
    services_.clear();
    servicesStamp_ = NextServicesStamp();
    if (current_ == this) current_ = nullptr;
}

void World::NoWorldRunning() {
    throw std::logic_error("no World is running");
}

// Unlike the constructor, this puts in no default, and Frame calls Tick on whatever is set: the
// clock must not be null.
void World::SetFrameClock(std::unique_ptr<FrameClock> clock) {
    frameClock_ = std::move(clock);
}

// An exception thrown by a hook is logged with the type and hook name and goes no further, so one
// failing behaviour does not stop the others or the frame.
template <class F>
void World::Call(Behaviour& b, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::Log("exception in " + b.typeName() + "." + hook + ": " + e.what());
    } catch (...) {
        Debug::Log("exception in " + b.typeName() + "." + hook);
    }
}

// One phase over the behaviours that take part, in creation order. One that joins during the
// phase is visited in it if it comes after the one being called, as a walk over every behaviour
// in creation order would find it; one that leaves is passed over.
template <class F>
void World::Visit(const char* hook, uint8_t phase, F&& f) {
    SettleVisits();
    for (size_t i = 0; i < visited_.size();) {
        Behaviour* b = visited_[i].b;
        if (!b || !b->live_ || !b->started_ || !(b->phases_ & phase)) {
            ++i;
            continue;
        }
        // Kept before the call, because settling the list afterwards may move or remove this
        // entry.
        const uint64_t order = visited_[i].order;
        Call(*b, hook, [&] { f(*b); });
        // A behaviour that merely left keeps its entry until the next settling, so the index is
        // still good. Only joiners force the list to be rebuilt in mid-walk.
        if (joining_.empty()) {
            ++i;
            continue;
        }
        SettleVisits();
        // Finds the place again by creation order. If 3 is being called in a list of 3 and 7 and 5
        // joins, the list becomes 3, 5, 7 and the walk goes on at 5; had 2 joined instead, it
        // would wait for the next phase.
        i = static_cast<size_t>(std::upper_bound(visited_.begin(), visited_.end(), order,
                                                 [](uint64_t o, const Visited& v) { return o < v.order; }) -
                                visited_.begin());
    }
}

// Queues a behaviour for the visit list, at most once: one that was disabled and enabled again
// before the list was settled still has its entry and returns at once. The phases are asked for
// anew at each joining.
void World::TakePart(Behaviour& b) {
    if (b.visits_ != Behaviour::Visits::No) return;
    // most behaviours (colliders, renderers, widgets) have nothing to do in any phase
    b.phases_ = b.phases();
    if (b.phases_ == 0) return;
    b.visits_ = Behaviour::Visits::Joining;
    // Lets OnBehaviourGone blank this entry directly. The slot stays right because joining_ is
    // only appended to, and then cleared as a whole.
    b.joinSlot_ = joining_.size();
    joining_.push_back(&b);
}

// Brings visited_ up to date: drops those that are gone, disabled or not started, then adds the
// joiners, keeping creation order. Those dropped are marked No, so that TakePart accepts them
// again later.
void World::SettleVisits() {
    if (joining_.empty() && !visitsLeft_) return;
    auto takesPart = [](const Behaviour* b) { return b && b->live_ && b->started_; };
    size_t kept = 0;
    for (Visited& v : visited_) {
        if (takesPart(v.b))
            visited_[kept++] = v;
        else if (v.b)
            v.b->visits_ = Behaviour::Visits::No;
    }
    visited_.resize(kept);
    visitsLeft_ = false;
    if (joining_.empty()) return;
    for (Behaviour* b : joining_) {
        if (!b) continue;
        if (takesPart(b)) {
            b->visits_ = Behaviour::Visits::Listed;
            visited_.push_back({b->order_, b});
        } else {
            b->visits_ = Behaviour::Visits::No;
        }
    }
    joining_.clear();
    auto byOrder = [](const Visited& a, const Visited& b) { return a.order < b.order; };
    const auto mid = visited_.begin() + static_cast<std::ptrdiff_t>(kept);
    std::sort(mid, visited_.end(), byOrder);
    // Both halves are sorted by now, and new behaviours usually come last, so a merge is needed
    // only if the ranges overlap. With 2, 9 kept and 5, 4 joining, the tail is sorted to 4, 5, and
    // as 4 < 9 the merge gives 2, 4, 5, 9.
    if (kept > 0 && mid != visited_.end() && mid->order < (mid - 1)->order)
        std::inplace_merge(visited_.begin(), mid, visited_.end(), byOrder);
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(const std::string& name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, name);
    GameObject* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        parent->children_.Add(std::move(obj));
    } else {
        // A parentless object made by a scene's build function goes to the scene being built; at
        // other times it goes to the active one.
        Scene* scene = buildingScene_ ? buildingScene_ : activeScene_.get();
        raw->scene_ = scene;
        scene->roots.Add(std::move(obj));
    }
    if (buildDepth_ > 0) toWake_.emplace_back(raw);
    return raw;
}

void World::Destroy(GameObject* obj) {
    // Only queued: the object lives on until EndFrame, so the code that asked can go on using it
    // in this frame. Asking twice does no harm, as the queue holds Refs and those that read null
    // are skipped.
    if (obj && !obj->destroying_) toDestroy_.emplace_back(obj);
}

void World::Destroy(Component* c) {
    if (c) componentsToDestroy_.emplace_back(c);
}

// Runs the hooks and frees the object before returning, so pointers to it or its children are dead
// afterwards.
void World::DestroyImmediate(GameObject* obj) {
    if (obj) DestroyNow(*obj);
}

// Scenes own whole trees by their roots, so the root above the object is moved, along with
// everything under it.
void World::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->parent_) obj = obj->parent_;
    Scene* from = obj->scene_;
    if (from == persistentScene_.get()) return;
    std::unique_ptr<GameObject> kept = from->roots.Take(*obj);
    if (!kept) return;
    persistentScene_->roots.Add(std::move(kept));
    // Children carry their own scene pointer, which must follow the move, or they would still
    // point to a scene that ReplaceScene later frees.
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.scene_ = persistentScene_.get();
        for (auto& c : o.children_.items()) mark(*c);
    };
    mark(*obj);
}

void World::EndBuild() {
    // Builds nest, and only the end of the outermost one wakes anything. An end without a
    // beginning is ignored.
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    // Moved aside first: an Awake may run a build of its own, which fills toWake_ and comes back
    // through here. An object may be listed several times, once for itself and once per behaviour;
    // Wake skips what is already awake and live.
    auto list = std::move(toWake_);
    toWake_.clear();
    for (auto& ref : list)
        if (GameObject* o = ref.get(); o && o->activeInHierarchy()) Wake(*o);
}

GameObject* World::Instantiate(const Prefab& prefab, GameObject* parent) {
    BuildScope scope(*this);
    return prefab(*this, parent);
}

// Disabled behaviours are included. The index and the fresh size check let fn add behaviours,
// which are then visited too; null slots are those destroyed since the last EndFrame.
void World::ForEachBehaviour(const std::function<void(Behaviour&)>& fn) const {
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]) fn(*b);
}

Behaviour* World::FindBehaviourByTypeName(std::string_view typeName) const {
    for (Behaviour* b : behaviours_)
        if (b && b->live_ && b->typeName() == typeName) return b;
    return nullptr;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    for (auto& r : persistentScene_->roots.items()) out.push_back(r.get());
    for (auto& r : activeScene_->roots.items()) out.push_back(r.get());
    return out;
}

// Searches depth first, a parent before its children and the persistent scene before the active
// one, and returns the first match. An inactive object hides its whole subtree.
GameObject* World::FindObject(const std::string& name) const {
    std::function<GameObject*(GameObject&)> find = [&](GameObject& o) -> GameObject* {
        if (!o.activeSelf()) return nullptr;
        if (o.name() == name) return &o;
        for (auto& c : o.children_.items())
            if (auto* f = find(*c)) return f;
        return nullptr;
    };
    for (GameObject* r : Roots())
        if (auto* f = find(*r)) return f;
    return nullptr;
}

// ---------------------------------------------------------------- lifecycle

void World::OnComponentAdded(GameObject& obj, Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) return;
    b->slot_ = behaviours_.size();
    b->order_ = nextOrder_++;
    behaviours_.push_back(b);
    if (buildDepth_ > 0) {
        toWake_.emplace_back(&obj);
        return;
    }
    if (!obj.activeInHierarchy()) return;
    // Set before the call, so that a change of the enabled flag inside Awake is acted on by
    // OnBehaviourEnabled instead of being ignored.
    b->awoken_ = true;
    Call(*b, "Awake", [&] { b->Awake(); });
    // Awake may have disabled, already enabled or destroyed the behaviour, or turned its object
    // off, so each is checked again.
    if (b->enabled_ && !b->live_ && !b->destroyed_ && obj.activeInHierarchy()) EnableHooks(*b);
}

// Wakes a tree from the top down: for each behaviour Awake, then OnEnable, and the children after
// the object's own components. It stops as soon as a hook makes the object inactive; what was not
// reached wakes at the next activation.
void World::Wake(GameObject& obj) {
    if (obj.destroying_) return;
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(obj.components_[i].get());
        if (!b || b->destroyed_) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            Call(*b, "Awake", [&] { b->Awake(); });
            if (!obj.activeInHierarchy()) return;
        }
        if (b->enabled_ && !b->live_) {
            EnableHooks(*b);
            if (!obj.activeInHierarchy()) return;
        }
    }
    for (size_t i = 0; i < obj.children_.size(); ++i) {
        GameObject& child = *obj.children_.at(i);
        if (child.activeSelf_) Wake(child);
        if (!obj.activeInHierarchy()) return;
    }
}

void World::EnableHooks(Behaviour& b) {
    b.live_ = true;
    // One that has already started rejoins the phases at once; a new one joins through RunStarts.
    // The pendingStart_ flag below keeps it from being queued twice when it is switched off and on
    // before its Start.
    if (b.started_) TakePart(b);
    Call(b, "OnEnable", [&] { b.OnEnable(); });
    if (b.live_ && !b.started_ && !b.pendingStart_) {
        b.pendingStart_ = true;
        pendingStarts_.emplace_back(&b);
    }
}

// Marks the behaviour as not live before OnDisable runs, so a call from that hook that would
// disable it again finds nothing to do. Its entry in visited_ is left for SettleVisits to remove.
void World::DisableHooks(Behaviour& b) {
    b.live_ = false;
    visitsLeft_ = true;
    scheduler_.StopAll(b);
    Call(b, "OnDisable", [&] { b.OnDisable(); });
}

void World::OnActivated(GameObject& obj) {
    if (buildDepth_ > 0)
        toWake_.emplace_back(&obj);
    else
        Wake(obj);
}

void World::OnDeactivated(GameObject& obj) {
    for (size_t i = 0; i < obj.components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(obj.components_[i].get()); b && b->live_) DisableHooks(*b);
    // A child that is itself inactive was already switched off, so its subtree is passed over.
    for (size_t i = 0; i < obj.children_.size(); ++i)
        if (GameObject& child = *obj.children_.at(i); child.activeSelf_) OnDeactivated(child);
}

void World::OnBehaviourEnabled(Behaviour& b, bool on) {
    if (b.destroyed_ || !b.awoken_) return;  // not woken yet: waking enables it
    if (on) {
        if (!b.live_ && b.gameObject().activeInHierarchy()) EnableHooks(b);
    } else if (b.live_) {
        // There is no StopAll here, as there is in DisableHooks: switching off just the behaviour
        // does not stop its coroutines at this point, while deactivating its object does.
        b.live_ = false;
        visitsLeft_ = true;
        Call(b, "OnDisable", [&] { b.OnDisable(); });
    }
}

void World::OnBehaviourGone(Behaviour& b) {
    if (b.slot_ < behaviours_.size() && behaviours_[b.slot_] == &b) {
        // Blanked, not erased, since a loop over behaviours_ may be under way and the other slots
        // must stay valid. EndFrame closes the gaps.
        behaviours_[b.slot_] = nullptr;
        slotsDirty_ = true;
    }
    if (b.visits_ == Behaviour::Visits::Joining) {
        joining_[b.joinSlot_] = nullptr;
    } else if (b.visits_ == Behaviour::Visits::Listed) {
        // Blanked entries keep their order number, so the list stays sorted and can be searched in
        // the middle of a walk.
        auto it = std::lower_bound(visited_.begin(), visited_.end(), b.order_,
                                   [](const Visited& v, uint64_t o) { return v.order < o; });
        if (it != visited_.end() && it->b == &b) it->b = nullptr;
        visitsLeft_ = true;
    }
    b.visits_ = Behaviour::Visits::No;
    scheduler_.StopAll(b);
}

// Children go first, then the object's own components, each with OnDisable before OnDestroy; a
// behaviour that never woke gets neither. Nothing is freed here. The destroyed_ flag makes sure
// OnDestroy runs once.
void World::DestroyHooks(GameObject& obj) {
    obj.destroying_ = true;
    for (size_t i = 0; i < obj.children_.size(); ++i) DestroyHooks(*obj.children_.at(i));
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(obj.components_[i].get());
        if (!b || b->destroyed_) continue;
        if (b->live_) DisableHooks(*b);
        b->destroyed_ = true;
        if (b->awoken_) Call(*b, "OnDestroy", [&] { b->OnDestroy(); });
    }
    for (auto& s : systems_) s->ObjectDestroying(*this, obj);
}

void World::DestroyNow(GameObject& obj) {
    DestroyHooks(obj);
    // Hooks have run while the whole tree was intact. Taking the object out of its list before
    // freeing it means its destructor does not run inside that list.
    auto& siblings = obj.parent_ ? obj.parent_->children_ : obj.scene_->roots;
    std::unique_ptr<GameObject> doomed = siblings.Take(obj);
    doomed.reset();
}

// ---------------------------------------------------------------- physics events

void World::SendTriggerEnter(GameObject& target, Collider& other) {
    // A handler may add or destroy components, so the receivers are collected first as Refs, and
    // each is checked again just before its call. Behaviours added by a handler do not hear of
    // this event.
    std::vector<Ref<Behaviour>> list;
    for (auto& c : target.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->live_) list.emplace_back(b);
    for (auto& r : list)
        if (Behaviour* b = r.get(); b && b->live_)
            Call(*b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); });
}

void World::SendTriggerExit(GameObject& target, Collider& other) {
    std::vector<Ref<Behaviour>> list;
    for (auto& c : target.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->live_) list.emplace_back(b);
    for (auto& r : list)
        if (Behaviour* b = r.get(); b && b->live_)
            Call(*b, "OnTriggerExit", [&] { b->OnTriggerExit(other); });
}

void World::SendCollisionEnter(GameObject& target, Collision& collision) {
    std::vector<Ref<Behaviour>> list;
    for (auto& c : target.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->live_) list.emplace_back(b);
    for (auto& r : list)
        if (Behaviour* b = r.get(); b && b->live_)
            Call(*b, "OnCollisionEnter", [&] { b->OnCollisionEnter(collision); });
}

// ---------------------------------------------------------------- frame loop

void World::RunStarts() {
    // A Start may create or enable further behaviours; they queue up in the emptied list and are
    // started in another round, before this returns.
    while (!pendingStarts_.empty()) {
        auto list = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& ref : list) {
            Behaviour* b = ref.get();
            if (!b) continue;
            // Cleared even if the behaviour is now disabled, so that enabling it later can queue
            // it again.
            b->pendingStart_ = false;
            if (b->started_ || !b->live_) continue;  // a disabled one starts when enabled again
            b->started_ = true;
            // Joins before Start is called, so a behaviour started in this frame also gets the
            // phases that follow.
            TakePart(*b);
            Call(*b, "Start", [&] { b->Start(); });
        }
    }
}

// Runs as many fixed steps as the scaled time has room for and carries the rest over: with a step
// of 0.02, a frame of 0.05 from an empty accumulator runs two and leaves about 0.01. The step must
// be above 0, or the loop would not end.
void World::FixedSteps() {
    const double step = time_.fixedDeltaTime;
    time_.fixedAccumulator += time_.deltaTime;
    // The small tolerance lets a step run when rounding leaves the sum a hair short of it.
    while (time_.fixedAccumulator + 1e-9 >= step) {
        time_.fixedAccumulator -= step;
        time_.inFixedStep = true;
        Visit("FixedUpdate", kFixedUpdatePhase, [](Behaviour& b) { b.FixedUpdate(); });
        for (auto& s : systems_) s->FixedStep(*this, time_.fixedDeltaTime);
        time_.fixedTime += step;
        time_.inFixedStep = false;
    }
}

void World::Frame() {
    MakeCurrent();
    // A frame counts for 0 to 0.1 seconds: after a stall of 2 seconds both clocks advance by 0.1,
    // which also bounds the fixed steps that follow at a given time scale.
    const double dt = std::min(std::max(frameClock_->Tick(), 0.0), 0.1);
    time_.unscaledDeltaTime = static_cast<float>(dt);
    time_.unscaledTime += dt;
    time_.deltaTime = static_cast<float>(dt * time_.timeScale);
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    scheduler_.SetNow(time_.time, time_.unscaledTime, time_.frameCount);

    RunStarts();
    FixedSteps();
    // Behaviours spawned during the fixed steps get their Start before the first Update.
    RunStarts();
    Visit("Update", kUpdatePhase, [](Behaviour& b) { b.Update(); });
    scheduler_.SetNow(time_.time, time_.unscaledTime, time_.frameCount);
    scheduler_.RunDue();
    Visit("LateUpdate", kLateUpdatePhase, [](Behaviour& b) { b.LateUpdate(); });
    for (size_t i = 0; i < frameHooks_.size(); ++i) {
        try {
            frameHooks_[i]();
        } catch (const std::exception& e) {
            Debug::Log(std::string("exception in a frame hook: ") + e.what());
        }
    }
    for (auto& s : systems_) s->EndOfFrame(*this);
    EndFrame();
}

// Does the work that must not happen while hooks are walking the lists: queued components, then
// objects, then scene changes, then the closing of gaps in behaviours_.
void World::EndFrame() {
    if (!componentsToDestroy_.empty()) {
        // One round only: components that these hooks ask to destroy wait for the next frame.
        auto list = std::move(componentsToDestroy_);
        componentsToDestroy_.clear();
        for (auto& ref : list) {
            Component* c = ref.get();
            if (!c) continue;
            GameObject& owner = c->gameObject();
            if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->destroyed_) {
                if (b->live_) DisableHooks(*b);
                b->destroyed_ = true;
                if (b->awoken_) Call(*b, "OnDestroy", [&] { b->OnDestroy(); });
            }
            auto& comps = owner.components_;
            // Looked up after the hooks, which may have changed the component list. It is moved
            // out before the erase, so its destructor runs once the list is whole again.
            auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
            if (it != comps.end()) {
                std::unique_ptr<Component> doomed = std::move(*it);
                comps.erase(it);
            }
        }
    }
    // Repeats until the queue is empty, so objects that an OnDestroy asks to destroy go in the
    // same frame.
    while (!toDestroy_.empty()) {
        auto list = std::move(toDestroy_);
        toDestroy_.clear();
        for (auto& ref : list)
            if (GameObject* o = ref.get()) DestroyNow(*o);
    }
    AdvanceAsyncLoads();
    if (pendingLoad_ >= 0) {
        const int index = pendingLoad_;
        // Reset before the switch, so that a LoadScene called by the new scene's hooks is kept for
        // the next frame instead of being overwritten.
        pendingLoad_ = -1;
        ReplaceScene(index);
    }
    if (slotsDirty_) {
        behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
        for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = i;
        slotsDirty_ = false;
    }
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(SceneEntry entry) {
    sceneEntries_.push_back(std::move(entry));
}

// The build index is the order of registration. With duplicate names the first wins; an unknown
// name gives -1.
int World::SceneIndex(const std::string& name) const {
    for (size_t i = 0; i < sceneEntries_.size(); ++i)
        if (sceneEntries_[i].name == name) return static_cast<int>(i);
    return -1;
}

const SceneEntry* World::sceneEntry(int index) const {
    return index >= 0 && index < sceneCount() ? &sceneEntries_[index] : nullptr;
}

void World::LoadScene(int buildIndex) {
    if (!sceneEntry(buildIndex)) {
        Debug::Log("scene " + std::to_string(buildIndex) + " is not in the build");
        return;
    }
    // The switch waits for EndFrame; if several loads are asked for in a frame, the last one wins.
    pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    const SceneEntry* entry = sceneEntry(buildIndex);
    if (!entry) {
        Debug::Log("scene " + std::to_string(buildIndex) + " is not in the build");
        return op;  // never completes, as a load of a missing scene never would
    }
    op->target = buildIndex;
    op->startFrame = time_.frameCount;
    if (entry->prepare) {
        // on a thread of its own where one can start, else (the web build) when the load is collected
        auto fut = std::make_shared<std::future<void>>(
            std::async(std::launch::async | std::launch::deferred, entry->prepare));
        op->job = fut;
    }
    asyncLoads_.push_back(op);
    return op;
}

// Moves each load towards 0.9 by frames passed: with asyncLoadFrames_ at 10, five frames give
// 0.45. Only the front load may activate, and one per call, so scenes switch in the order
// requested, and a front load held by allowSceneActivation holds back those behind it.
void World::AdvanceAsyncLoads() {
    bool activated = false;
    for (size_t i = 0; i < asyncLoads_.size();) {
        auto op = asyncLoads_[i];
        if (op->progress_ < 0.9f) {
            const float frames = static_cast<float>(time_.frameCount - op->startFrame);
            op->progress_ = std::min(0.9f, 0.9f * frames / static_cast<float>(asyncLoadFrames_));
            if (op->progress_ >= 0.9f && op->job) {
                auto fut = std::static_pointer_cast<std::future<void>>(op->job);
                try {
                    // Waits for the preparation if it is still running, or runs it now if it was
                    // deferred. An exception it threw comes out here; it is logged and the load
                    // still goes on.
                    fut->get();
                } catch (const std::exception& e) {
                    Debug::Log("loading scene " + sceneEntries_[op->target].name + " failed: " + e.what());
                }
                op->job.reset();
            }
            ++i;
        } else if (i == 0 && !activated && op->allowSceneActivation) {
            activated = true;
            asyncLoads_.erase(asyncLoads_.begin());
            ReplaceScene(op->target);
            // Marked done only after the switch, so hooks run by ReplaceScene still see the load
            // as unfinished.
            op->progress_ = 1;
            op->done_ = true;
        } else {
            ++i;
        }
    }
}

// Switches before returning, which frees the active scene's objects: it must not be called from
// their own hooks.
void World::LoadSceneNow(int buildIndex) {
    if (!sceneEntry(buildIndex)) {
        Debug::Log("scene " + std::to_string(buildIndex) + " is not in the build");
        return;
    }
    ReplaceScene(buildIndex);
}

// Tears down the active scene, builds the one at buildIndex and wakes it; the persistent scene is
// untouched. The index is not checked here, so callers must pass a valid one.
void World::ReplaceScene(int buildIndex) {
    MakeCurrent();
    for (auto& s : systems_) s->SceneUnloading(*this, *activeScene_);
    // Goes by index, so that a root created by an OnDestroy during the loop is torn down as well.
    for (size_t i = 0; i < activeScene_->roots.size(); ++i) DestroyHooks(*activeScene_->roots.at(i));
    activeScene_->roots.Clear();
    pendingStarts_.erase(
        std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), [](auto& r) { return !r; }),
        pendingStarts_.end());

    const SceneEntry& entry = sceneEntries_[buildIndex];
    activeScene_ = std::make_unique<Scene>();
    activeScene_->name = entry.name;
    activeScene_->buildIndex = buildIndex;
    buildingScene_ = activeScene_.get();
    BeginBuild();
    try {
        entry.build(*this);
    } catch (const std::exception& e) {
        // Objects made before the failure stay in the scene and are woken below like the rest.
        SceneBuildFailed(e.what());
    }
    buildingScene_ = nullptr;
    EndBuild();
}

void World::SceneBuildFailed(const std::string& why) {
    const Scene* scene = buildingScene_ ? buildingScene_ : activeScene_.get();
    Debug::Log("scene " + scene->name + " failed to build: " + why);
}

// ---------------------------------------------------------------- static accessors

void SceneManager::LoadScene(const std::string& name) {
    World& w = World::Current();
    const int index = w.SceneIndex(name);
    if (index < 0) {
        Debug::Log("scene \"" + name + "\" is not in the build");
        return;
    }
    w.LoadScene(index);
}
void SceneManager::LoadScene(int buildIndex) {
    World::Current().LoadScene(buildIndex);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    World& w = World::Current();
    const int index = w.SceneIndex(name);
    if (index < 0) {
        Debug::Log("scene \"" + name + "\" is not in the build");
        // This operation is never queued, so nothing advances it and it stays unfinished.
        return std::make_shared<AsyncOperation>();
    }
    return w.LoadSceneAsync(index);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return World::Current().LoadSceneAsync(buildIndex);
}
const Scene& SceneManager::GetActiveScene() {
    return World::Current().activeScene();
}
int SceneManager::sceneCountInBuildSettings() {
    return World::Current().sceneCount();
}

float Time::deltaTime() {
    const TimeState& t = World::Current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::Current().time().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return World::Current().time().fixedDeltaTime;
}
double Time::time() {
    return World::Current().time().time;
}
double Time::unscaledTime() {
    return World::Current().time().unscaledTime;
}
uint64_t Time::frameCount() {
    return World::Current().time().frameCount;
}
float Time::timeScale() {
    return World::Current().time().timeScale;
}
void Time::setTimeScale(float scale) {
    // Frame has already worked out this frame's deltaTime, so a new scale counts from the next
    // frame on.
    World::Current().time().timeScale = scale < 0 ? 0 : scale;
}

}  // namespace engine
