#include "platform/scene/World.h"

// Sections: state; callbacks; objects and scenes; activation; passes;
// destruction; reset. Cloning is in WorldClone.cpp.

#include <algorithm>
#include <bit>
#include <exception>
#include <map>
#include <typeinfo>

#include "platform/core/Debug.h"
#include "platform/core/NestedScratch.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ContentFault.h"
#include "platform/scene/FieldCopy.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace engine {

// ---- state ----

namespace {

// A behaviour in a pass list. Resolving through the registry makes entries of
// destroyed behaviours read as none even after their memory is gone.
struct Entry {
    Behaviour* behaviour;
    std::uint32_t index;
    std::uint32_t generation;

    explicit Entry(Behaviour* b)
        : behaviour(b), index(b->handleIndex()), generation(b->handleGeneration()) {}
    Behaviour* get() const {
        return ObjectRegistry::Resolve(index, generation) != nullptr ? behaviour : nullptr;
    }
};

struct DelayedDestroy {
    RefBase target;
    double due;
};

// What one activation change hands to the callbacks: the behaviours to wake
// or disable, in order, and handles to them that read as none once destroyed.
struct Dispatch {
    std::vector<Behaviour*> behaviours;
    std::vector<Entry> entries;
};

}  // namespace

// A handle to an object's memory rather than to the live object: it resolves
// from the moment it is taken (a destroyed object included) until the memory
// is freed. Weak references read as none at destruction already, which is too
// early for the code that finishes destroyed objects.
struct HeldObject {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    static HeldObject Of(const Object& object) {
        return {object.handleIndex(), ObjectRegistry::Generation(object.handleIndex())};
    }
    Object* get() const { return ObjectRegistry::Resolve(index, generation); }
};

namespace {

struct State {
    std::vector<GameObject*> objects;
    // One set of lists per pass (by the Pass bit's position), each by execution
    // order, holding the behaviours whose class overrides that callback.
    std::map<int, std::vector<Entry>> passLists[3];
    std::vector<Entry> joining;  // awoken since the last pass began
    std::vector<Entry> pendingStart;
    std::vector<HeldObject> destroyQueue;
    // Immediate destroys asked for while another finish runs, done after it.
    std::vector<HeldObject> joined;
    int finishing = 0;  // finishes in progress (nested through callbacks)
    std::vector<DelayedDestroy> delayed;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    std::uint64_t nextSequence = 1;
    bool listsHaveDead = false;
    // Buffers kept between frames, so that pooled objects going in and out
    // of the battle allocate nothing. Activation nests (an OnEnable that
    // activates another object), hence a buffer per level.
    NestedScratch<std::vector<GameObject*>> changedScratch;
    NestedScratch<Dispatch> dispatchScratch;
    std::vector<GameObject*> sceneWalk;
    std::vector<Entry> joiningMerge;
    NestedScratch<std::vector<Entry>> startBatches;
};

State& S() {
    static State state;
    return state;
}

int OrderOf(const Behaviour& b) {
    return b.type().executionOrder;
}

}  // namespace

// ---- callbacks ----

namespace {

// Logged with the object's file and path, and kept for runs that stop on it.
void LogException(const Component& component, const char* callback, const char* what) {
    ContentFaults::Report(component, callback, what);
}

template <class F>
inline void Guarded(const Component& component, const char* callback, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogException(component, callback, e.what());
    } catch (...) {
        LogException(component, callback, "unknown exception");
    }
}

}  // namespace

void World::SafeCall(const Component& component, const char* callback,
                     const std::function<void()>& f) {
    Guarded(component, callback, f);
}

// ---- objects and scenes ----

void World::Register(GameObject& object) {
    object.worldIndex_ = S().objects.size();
    S().objects.push_back(&object);
}

void World::Unregister(GameObject& object) {
    auto& objects = S().objects;
    std::size_t index = object.worldIndex_;
    if (index < objects.size() && objects[index] == &object) {
        objects[index] = objects.back();
        objects[index]->worldIndex_ = index;
        objects.pop_back();
    }
}

std::size_t World::objectCount() {
    return S().objects.size();
}

GameObject* World::NewObject(std::string name, const ComponentType* transformType) {
    auto* object = new GameObject();
    object->name_ = std::move(name);
    std::unique_ptr<Component> transform;
    if (transformType != nullptr && transformType->create) {
        transform = transformType->create();
    } else {
        transform = std::make_unique<Transform>();
    }
    transform->gameObject_ = object;
    object->transform_ = static_cast<Transform*>(transform.get());
    transform->transform_ = object->transform_;
    object->components_.push_back(std::move(transform));
    Register(*object);
    return object;
}

std::vector<std::unique_ptr<Scene>>& World::scenes() {
    return S().scenes;
}

Scene& World::persistentScene() {
    if (!S().persistent) {
        S().persistent = std::make_unique<Scene>();
        S().persistent->name_ = "DontDestroyOnLoad";
        S().persistent->loaded_ = true;
        S().persistent->persistent_ = true;
    }
    return *S().persistent;
}

Scene* World::activeScene() {
    return S().active;
}
void World::SetActiveSceneRaw(Scene* scene) {
    S().active = scene;
}

Scene* World::ActiveSceneOrDefault() {
    if (S().active == nullptr) {
        S().active = SceneManager::CreateScene("Untitled");
    }
    return S().active;
}

namespace {

void SetSceneRecursive(GameObject& object, Scene* scene) {
    // Nothing here calls back into game code, so one buffer serves.
    std::vector<GameObject*>& stack = S().sceneWalk;
    stack.clear();
    stack.push_back(&object);
    while (!stack.empty()) {
        GameObject* current = stack.back();
        stack.pop_back();
        World::SetObjectScene(*current, scene);
        for (Transform* child : current->transform()->children()) {
            stack.push_back(child->gameObject());
        }
    }
}

}  // namespace

void World::SetObjectScene(GameObject& object, Scene* scene) {
    object.scene_ = scene;
}

void World::PlaceAsRoot(GameObject& object, Scene* scene) {
    if (scene != nullptr) {
        scene->roots_.push_back(&object);
    }
    SetSceneRecursive(object, scene);
}

void World::MoveRootToScene(GameObject& root, Scene& scene) {
    Detach(root);
    PlaceAsRoot(root, &scene);
}

void World::Attach(GameObject& object, Transform* parent, Scene* scene) {
    if (parent != nullptr) {
        object.transform_->parent_ = parent;
        parent->children_.push_back(object.transform_);
        SetSceneRecursive(object, parent->gameObject()->scene_);
    } else {
        PlaceAsRoot(object, scene);
    }
    object.transform_->Invalidate();
}

Component* World::AttachComponentRaw(GameObject& object, std::unique_ptr<Component> component) {
    component->gameObject_ = &object;
    component->transform_ = object.transform_;
    Component* raw = component.get();
    object.components_.push_back(std::move(component));
    return raw;
}

// ---- activation ----

namespace {

bool ParentActive(const GameObject& object) {
    if (Transform* parent = object.transform()->parent()) {
        return parent->gameObject()->activeInHierarchy();
    }
    Scene* scene = object.scene();
    return scene != nullptr && scene->isLoaded();
}

}  // namespace

void World::CollectActivationChanges(GameObject& object, bool parentActive,
                                     std::vector<GameObject*>& changed) {
    bool now = object.activeSelf_ && parentActive && !object.IsDestroyed();
    if (now == object.activeInHierarchy_) {
        return;
    }
    object.activeInHierarchy_ = now;
    changed.push_back(&object);
    for (Transform* child : object.transform_->children_) {
        CollectActivationChanges(*child->gameObject(), now, changed);
    }
}

void World::AwakeAndEnable(Behaviour& b) {
    GameObject* object = b.gameObject();
    if (b.IsDestroyed() || !object->activeInHierarchy()) {
        return;
    }
    if (!b.awoken_) {
        b.awoken_ = true;
        b.sequence_ = S().nextSequence++;
        S().joining.emplace_back(&b);
        Guarded(b, "Awake", [&] { b.Awake(); });
    }
    if (b.enabled_ && !b.enableCalled_ && !b.IsDestroyed() && object->activeInHierarchy()) {
        b.enableCalled_ = true;
        if (!b.started_) {
            S().pendingStart.emplace_back(&b);
        }
        Guarded(b, "OnEnable", [&] { b.OnEnable(); });
    }
}

void World::Disable(Behaviour& b) {
    if (!b.enableCalled_) {
        return;
    }
    b.enableCalled_ = false;
    Guarded(b, "OnDisable", [&] { b.OnDisable(); });
}

void World::DispatchActivation(const std::vector<GameObject*>& changed, bool sortByOrder) {
    if (changed.empty()) {
        return;
    }
    auto lease = S().dispatchScratch.Take();
    std::vector<Behaviour*>& behaviours = lease->behaviours;
    std::vector<Entry>& entries = lease->entries;
    behaviours.clear();
    entries.clear();
    if (changed.front()->activeInHierarchy_) {
        for (GameObject* object : changed) {
            for (auto& component : object->components_) {
                if (auto* b = dynamic_cast<Behaviour*>(component.get())) {
                    behaviours.push_back(b);
                }
            }
        }
        if (sortByOrder) {
            std::stable_sort(behaviours.begin(), behaviours.end(),
                             [](Behaviour* a, Behaviour* b) { return OrderOf(*a) < OrderOf(*b); });
        }
        // The kinds that wake first lead, each group in its order so far.
        for (Behaviour* b : behaviours) {
            if (b->type().wakesFirst) {
                entries.emplace_back(b);
            }
        }
        for (Behaviour* b : behaviours) {
            if (!b->type().wakesFirst) {
                entries.emplace_back(b);
            }
        }
        for (const Entry& entry : entries) {
            if (Behaviour* b = entry.get()) {
                AwakeAndEnable(*b);
            }
        }
    } else {
        for (GameObject* object : changed) {
            for (auto& component : object->components_) {
                if (auto* b = dynamic_cast<Behaviour*>(component.get())) {
                    entries.emplace_back(b);
                }
            }
        }
        for (const Entry& entry : entries) {
            if (Behaviour* b = entry.get()) {
                // Routines end with deactivation whether or not the behaviour
                // is enabled.
                if (b->routineCount_ > 0) {
                    RoutineScheduler::StopAll(*b);
                }
                if (!b->gameObject()->activeInHierarchy()) {
                    Disable(*b);
                }
            }
        }
    }
}

void World::RefreshActivation(GameObject& object) {
    auto lease = S().changedScratch.Take();
    std::vector<GameObject*>& changed = *lease;
    changed.clear();
    CollectActivationChanges(object, ParentActive(object), changed);
    DispatchActivation(changed, false);
}

void World::ActivateRoots(const std::vector<GameObject*>& roots) {
    auto lease = S().changedScratch.Take();
    std::vector<GameObject*>& changed = *lease;
    changed.clear();
    for (GameObject* root : roots) {
        CollectActivationChanges(*root, ParentActive(*root), changed);
    }
    DispatchActivation(changed, true);
}

void World::OnComponentAdded(Component& component) {
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        AwakeAndEnable(*b);
    }
}

void World::OnBehaviourEnabledChanged(Behaviour& b) {
    if (!b.awoken_ || b.IsDestroyed()) {
        return;
    }
    if (b.enabled_) {
        AwakeAndEnable(b);
    } else {
        Disable(b);
    }
}

// ---- passes ----

namespace {

void MergeJoining() {
    State& s = S();
    if (s.listsHaveDead) {
        for (auto& lists : s.passLists) {
            for (auto& [order, list] : lists) {
                std::erase_if(list, [](const Entry& e) { return e.get() == nullptr; });
            }
        }
        s.listsHaveDead = false;
    }
    if (s.joining.empty()) {
        return;
    }
    // Swapped with a kept buffer: both keep their room for the next frame.
    std::vector<Entry>& joining = s.joiningMerge;
    joining.clear();
    joining.swap(s.joining);
    for (const Entry& entry : joining) {
        if (Behaviour* b = entry.get()) {
            for (int pass = 0; pass < 3; ++pass) {
                if ((b->type().passes & (1u << pass)) != 0) {
                    s.passLists[pass][OrderOf(*b)].push_back(entry);
                }
            }
        }
    }
}

template <class Call>
void RunPass(Pass pass, const char* callback, Call call) {
    MergeJoining();
    State& s = S();
    const int which = std::countr_zero(static_cast<unsigned>(pass));
    for (auto& [order, list] : s.passLists[which]) {
        // The list may not grow during the pass (newcomers wait in `joining`),
        // so indices stay valid while callbacks run.
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count; ++i) {
            Behaviour* b = list[i].get();
            if (b == nullptr) {
                s.listsHaveDead = true;
                continue;
            }
            if (!b->hasStarted() || !b->enabled() || !b->gameObject()->activeInHierarchy()) {
                continue;
            }
            Guarded(*b, callback, [&] { call(*b); });
        }
    }
}

}  // namespace

void World::RunStarts() {
    State& s = S();
    if (s.pendingStart.empty()) {
        return;
    }
    // Start callbacks queue newcomers in pendingStart, never in this batch.
    auto lease = s.startBatches.Take();
    std::vector<Entry>& batch = *lease;
    batch.clear();
    batch.swap(s.pendingStart);
    // Live entries are ordered by kind and by their unique wake sequence, so
    // no two compare equal unless they name the same behaviour, and an
    // unstable sort (which needs no buffer) starts them in the same order.
    std::sort(batch.begin(), batch.end(), [](const Entry& a, const Entry& b) {
        Behaviour* x = a.get();
        Behaviour* y = b.get();
        if (x == nullptr || y == nullptr) {
            return x != nullptr && y == nullptr;
        }
        if (OrderOf(*x) != OrderOf(*y)) {
            return OrderOf(*x) < OrderOf(*y);
        }
        return x->sequence_ < y->sequence_;
    });
    for (const Entry& entry : batch) {
        Behaviour* b = entry.get();
        // Not eligible now: the next OnEnable queues it again.
        if (b == nullptr || b->started_ || !b->enabled_ || !b->gameObject()->activeInHierarchy()) {
            continue;
        }
        b->started_ = true;
        Guarded(*b, "Start", [&] { b->Start(); });
    }
}

void World::RunFixedUpdate() {
    RunPass(Pass::FixedUpdate, "FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
}
void World::RunUpdate() {
    RunPass(Pass::Update, "Update", [](Behaviour& b) { b.Update(); });
}
void World::RunLateUpdate() {
    RunPass(Pass::LateUpdate, "LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
}

// ---- destruction ----

// Nothing is freed while destroy callbacks run. A DestroyImmediate called from
// inside a finish (an OnDestroy destroying a sibling, its own object or a
// sibling component) joins the batch being finished: the target reads as
// destroyed at once and is finished after the current one, so no walk over
// children or components ever meets freed memory.

void World::MarkSubtreeDestroyed(GameObject& object) {
    object.MarkDestroyed();
    for (auto& component : object.components_) {
        if (auto* b = dynamic_cast<Behaviour*>(component.get())) {
            if (b->routineCount_ > 0) {
                RoutineScheduler::StopAll(*b);
            }
        }
        component->MarkDestroyed();
    }
    for (Transform* child : object.transform_->children_) {
        MarkSubtreeDestroyed(*child->gameObject());
    }
    S().listsHaveDead = true;
}

void World::Destroy(GameObject& object, float delay) {
    if (delay > 0) {
        S().delayed.push_back({RefBase(&object), Time::timeAsDouble() + delay});
        return;
    }
    if (object.IsDestroyed()) {
        return;
    }
    MarkSubtreeDestroyed(object);
    S().destroyQueue.push_back(HeldObject::Of(object));
}

void World::Destroy(Component& component, float delay) {
    if (dynamic_cast<Transform*>(&component) != nullptr) {
        Debug::LogWarning("A Transform cannot be destroyed alone; destroy its object '" +
                          component.gameObject()->Path() + "' instead");
        return;
    }
    if (delay > 0) {
        S().delayed.push_back({RefBase(&component), Time::timeAsDouble() + delay});
        return;
    }
    if (component.IsDestroyed()) {
        return;
    }
    MarkComponentDestroyed(component);
    S().destroyQueue.push_back(HeldObject::Of(component));
}

void World::MarkComponentDestroyed(Component& component) {
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        if (b->routineCount_ > 0) {
            RoutineScheduler::StopAll(*b);
        }
    }
    component.MarkDestroyed();
    S().listsHaveDead = true;
}

void World::RunDestroyCallbacks(GameObject& object) {
    // Children first, as their parent may still be needed by their callbacks.
    // Callbacks may add to or reorder these lists, so the walks go over
    // handles taken before them.
    std::vector<HeldObject> children;
    children.reserve(object.transform_->children_.size());
    for (Transform* child : object.transform_->children_) {
        children.push_back(HeldObject::Of(*child->gameObject()));
    }
    for (const HeldObject& held : children) {
        if (auto* child = dynamic_cast<GameObject*>(held.get())) {
            RunDestroyCallbacks(*child);
        }
    }
    std::vector<HeldObject> behaviours;
    for (auto& component : object.components_) {
        if (dynamic_cast<Behaviour*>(component.get()) != nullptr) {
            behaviours.push_back(HeldObject::Of(*component));
        }
    }
    for (const HeldObject& held : behaviours) {
        if (auto* b = dynamic_cast<Behaviour*>(held.get())) {
            Disable(*b);
        }
    }
    for (const HeldObject& held : behaviours) {
        if (auto* b = dynamic_cast<Behaviour*>(held.get())) {
            if (b->awoken_) {
                b->awoken_ = false;
                Guarded(*b, "OnDestroy", [&] { b->OnDestroy(); });
            }
        }
    }
}

void World::DeleteSubtree(GameObject* object) {
    for (Transform* child : object->transform_->children_) {
        child->parent_ = nullptr;
        DeleteSubtree(child->gameObject());
    }
    object->transform_->children_.clear();
    Unregister(*object);
    delete object;
}

void World::Detach(GameObject& object) {
    Transform* t = object.transform_;
    if (t->parent_ != nullptr) {
        auto& siblings = t->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
        t->parent_ = nullptr;
    } else if (Scene* scene = object.scene_) {
        auto& roots = scene->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
    }
}

void World::FinishObject(GameObject& object) {
    ++S().finishing;
    RunDestroyCallbacks(object);
    Detach(object);
    DeleteSubtree(&object);
    --S().finishing;
}

void World::FinishComponent(Component& component) {
    ++S().finishing;
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        Disable(*b);
        if (b->awoken_) {
            b->awoken_ = false;
            Guarded(*b, "OnDestroy", [&] { b->OnDestroy(); });
        }
    }
    auto& components = component.gameObject()->components_;
    for (auto it = components.begin(); it != components.end(); ++it) {
        if (it->get() == &component) {
            components.erase(it);
            break;
        }
    }
    --S().finishing;
}

void World::Finish(const HeldObject& held) {
    // A target freed since it was queued (with its object or its parent)
    // resolves to none.
    Object* target = held.get();
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        FinishObject(*object);
    } else if (auto* component = dynamic_cast<Component*>(target)) {
        FinishComponent(*component);
    }
}

void World::FinishJoined() {
    State& s = S();
    while (!s.joined.empty()) {
        std::vector<HeldObject> batch;
        batch.swap(s.joined);
        for (const HeldObject& held : batch) {
            Finish(held);
        }
    }
}

void World::FinishDestroys() {
    State& s = S();
    if (!s.delayed.empty()) {
        double now = Time::timeAsDouble();
        std::vector<DelayedDestroy> due;
        std::erase_if(s.delayed, [&](const DelayedDestroy& d) {
            if (d.due <= now + 1e-9) {
                due.push_back(d);
                return true;
            }
            return d.target.GetObject() == nullptr;
        });
        for (const DelayedDestroy& d : due) {
            engine::Destroy(d.target.GetObject());
        }
    }
    // Every finish drains what joined it, so nothing is left joined here.
    while (!s.destroyQueue.empty()) {
        std::vector<HeldObject> batch;
        batch.swap(s.destroyQueue);
        for (const HeldObject& held : batch) {
            Finish(held);
            FinishJoined();
        }
    }
}

std::size_t World::pendingDestroyCount() {
    return S().destroyQueue.size();
}

void World::DestroyImmediate(GameObject& object) {
    if (!object.IsDestroyed()) {
        MarkSubtreeDestroyed(object);
    }
    if (S().finishing > 0) {
        S().joined.push_back(HeldObject::Of(object));
        return;
    }
    // A Destroy queued earlier in the frame for this subtree resolves to none
    // once the memory is gone, and is skipped at the end of the frame.
    FinishObject(object);
    FinishJoined();
}

void World::DestroyImmediate(Component& component) {
    if (dynamic_cast<Transform*>(&component) != nullptr) {
        DestroyImmediate(*component.gameObject());
        return;
    }
    if (!component.IsDestroyed()) {
        MarkComponentDestroyed(component);
    }
    if (S().finishing > 0) {
        S().joined.push_back(HeldObject::Of(component));
        return;
    }
    FinishComponent(component);
    FinishJoined();
}

void World::UnloadSceneObjects(Scene& scene) {
    std::vector<HeldObject> roots;
    for (GameObject* root : scene.roots_) {
        if (!root->IsDestroyed()) {
            MarkSubtreeDestroyed(*root);
        }
        roots.push_back(HeldObject::Of(*root));
    }
    // Objects queued for destruction earlier in the frame go with their
    // scene; their handles resolve to none once freed. The finishes count as
    // one batch, so a callback that destroys another root joins it.
    ++S().finishing;
    for (const HeldObject& held : roots) {
        Finish(held);
    }
    --S().finishing;
    FinishJoined();
    scene.roots_.clear();
}

// ---- reset ----

void World::Reset() {
    State& s = S();
    for (auto& scene : s.scenes) {
        UnloadSceneObjects(*scene);
    }
    if (s.persistent) {
        UnloadSceneObjects(*s.persistent);
    }
    // Templates and anything detached: freed without callbacks (they never woke).
    // Roots are picked before any is freed: a child freed with its root must
    // not be looked at again.
    std::vector<GameObject*> roots;
    for (GameObject* object : s.objects) {
        if (object->transform()->parent() == nullptr) {
            roots.push_back(object);
        }
    }
    for (GameObject* root : roots) {
        DeleteSubtree(root);
    }
    RoutineScheduler::Reset();
    for (auto& lists : s.passLists) {
        lists.clear();
    }
    s.joining.clear();
    s.pendingStart.clear();
    s.destroyQueue.clear();
    s.joined.clear();
    s.finishing = 0;
    s.delayed.clear();
    s.scenes.clear();
    s.persistent.reset();
    s.active = nullptr;
    s.nextSequence = 1;
    s.listsHaveDead = false;
}

}  // namespace engine
