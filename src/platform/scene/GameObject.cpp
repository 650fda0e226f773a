/*
 * Creates scene objects, gives them components, searches the loaded scenes, and switches
 * behaviours and their routines on and off. Changes are checked here, written to the object's own
 * fields and then passed to World, which attaches, activates and destroys. The searches by name
 * and tag share one depth-first walk that takes a parent before its children. Routines go to
 * RoutineScheduler together with the behaviour's own counter and a callback that reports a failure
 * as a ContentFault.
 */
#include "platform/scene/GameObject.h"

#include "platform/core/Debug.h"
#include "platform/core/NestedScratch.h"
#include "platform/scene/ContentFault.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace engine {

GameObject::GameObject() = default;

GameObject::~GameObject() {
    // Components go first and in reverse, so the Transform outlives the others.
    while (!components_.empty()) {
        // Popping from the back fixes the order; clear() would leave it to the library.
        components_.pop_back();
    }
}

// The object is attached as a root before its activation is worked out, since an object outside
// any scene counts as a template and is never active.
GameObject* GameObject::Create(std::string name) {
    GameObject* object = World::NewObject(std::move(name));
    World::Attach(*object, nullptr, World::ActiveSceneOrDefault());
    World::RefreshActivation(*object);
    return object;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogWarning("Layer " + std::to_string(layer) + " of '" + Path() +
                          "' is outside 0-31 and was not set");
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    // With no change, or on a destroyed object, the flag is stored but World is not asked to
    // refresh activation.
    if (activeSelf_ == active || IsDestroyed()) {
        activeSelf_ = active;
        return;
    }
    activeSelf_ = active;
    World::RefreshActivation(*this);
}

Component* GameObject::AddComponent(const ComponentType& type) {
    if (!type.create) {
        Debug::LogError("Cannot add a component of abstract type " + type.name);
        return nullptr;
    }
    if (IsDestroyed()) {
        Debug::LogWarning("AddComponent on destroyed object '" + Path() + "'");
        return nullptr;
    }
    std::unique_ptr<Component> component = type.create();
    // Owner and transform are set, and the component stored, before World hears of it, so whatever
    // runs from there can already reach its object. The raw pointer stays good when components_
    // grows, because only the unique_ptrs move.
    component->gameObject_ = this;
    component->transform_ = transform_;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    World::OnComponentAdded(*raw);
    return raw;
}

// Destroyed components still held in the list count too, so the index fits GetComponentAt.
// Instantiate uses it to find a component's counterpart in the clone; -1 means the component is
// not on this object.
int GameObject::IndexOfComponent(const Component* component) const {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (components_[i].get() == component) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Starts from the object's own name and puts each ancestor's in front: for Build under Managers,
// "Build" becomes "Managers/Build".
std::string GameObject::Path() const {
    std::string path = name_;
    for (Transform* t = transform_->parent(); t != nullptr; t = t->parent()) {
        path = std::string(t->gameObject()->name()) + "/" + path;
    }
    return path;
}

namespace {

// The walk's own lists, kept between walks; a visitor may start another walk.
struct SceneWalk {
    std::vector<GameObject*> stack;
    std::vector<Scene*> scenes;
};

NestedScratch<SceneWalk>& SceneWalks() {
    static NestedScratch<SceneWalk> walks;
    return walks;
}

}  // namespace

namespace {

// Walks the loaded scenes until `visit` answers true; returns that object.
template <class Visit>
GameObject* WalkSceneObjects(const Visit& visit, bool includeInactive) {
    auto lease = SceneWalks().Take();
    std::vector<GameObject*>& stack = lease->stack;
    // Copy the list: a visitor may load or create scenes.
    std::vector<Scene*>& scenes = lease->scenes;
    scenes.clear();
    for (auto& scene : World::scenes()) {
        if (scene->isLoaded()) {
            scenes.push_back(scene.get());
        }
    }
    // The persistent scene goes last, so a search that stops at its first match prefers objects of
    // the scenes listed before it.
    scenes.push_back(&World::persistentScene());
    for (Scene* scene : scenes) {
        // A walk that returns at a match leaves entries on its stack, so each scene starts from an
        // empty one.
        stack.clear();
        // Pushed in reverse so that the first root is popped first: with roots A and B, and C a
        // child of A, the visits run A, C, B.
        for (auto it = scene->roots().rbegin(); it != scene->roots().rend(); ++it) {
            stack.push_back(*it);
        }
        while (!stack.empty()) {
            GameObject* object = stack.back();
            stack.pop_back();
            // Skipping an object drops its whole subtree, as children are pushed only further
            // down.
            if (object->IsDestroyed() || (!includeInactive && !object->activeInHierarchy())) {
                continue;
            }
            if (visit(*object)) {
                return object;
            }
            // Read after the visit, so children the visitor has just added are walked too.
            const auto& children = object->transform()->children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                stack.push_back((*it)->gameObject());
            }
        }
    }
    return nullptr;
}

}  // namespace

void ForEachSceneObject(const std::function<void(GameObject&)>& visit, bool includeInactive) {
    WalkSceneObjects(
        [&](GameObject& object) {
            visit(object);
            return false;
        },
        includeInactive);
}

GameObject* FindSceneObject(const std::function<bool(GameObject&)>& match, bool includeInactive) {
    return WalkSceneObjects(match, includeInactive);
}

// For "Managers/Build" a root must be named "Managers", and its Transform then looks up "Build".
// When that root has no active match, a later root of the same name is still tried. A name without
// a slash matches at any depth. Once something is found, the remaining visits leave it alone.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    std::size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    GameObject* found = nullptr;
    ForEachSceneObject(
        [&](GameObject& object) {
            if (found != nullptr) {
                return;
            }
            if (slash == std::string_view::npos) {
                if (object.name() == nameOrPath) {
                    found = &object;
                }
            } else if (object.transform()->parent() == nullptr && object.name() == first) {
                Transform* t = object.transform()->Find(nameOrPath.substr(slash + 1));
                if (t != nullptr && t->gameObject()->activeInHierarchy()) {
                    found = t->gameObject();
                }
            }
        },
        false);
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    ForEachSceneObject(
        [&](GameObject& object) {
            if (found == nullptr && object.CompareTag(tag)) {
                found = &object;
            }
        },
        false);
    return found;
}

// World has separate overloads for objects and components, so the real type is looked up first.
// Null is ignored.
void Destroy(Object* object, float delay) {
    if (object == nullptr) {
        return;
    }
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        World::Destroy(*gameObject, delay);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        World::Destroy(*component, delay);
    }
}

void DestroyImmediate(Object* object) {
    if (object == nullptr) {
        return;
    }
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        World::DestroyImmediate(*gameObject);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        World::DestroyImmediate(*component);
    }
}

void DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr || object->IsDestroyed()) {
        return;
    }
    if (object->transform()->parent() != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects; '" + object->Path() +
                          "' has a parent");
        return;
    }
    // An object already in the persistent scene stays as it is, so repeated calls do nothing.
    Scene& keep = World::persistentScene();
    if (object->scene() == &keep) {
        return;
    }
    World::MoveRootToScene(*object, keep);
}

// ---- Component and Behaviour ----

std::string_view Component::name() const {
    return gameObject_ != nullptr ? gameObject_->name() : std::string_view();
}

// A component without an object matches no tag, not even an empty one.
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_ != nullptr && gameObject_->CompareTag(tag);
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Stored before World is told, so isActiveAndEnabled already gives the new answer there.
    enabled_ = enabled;
    World::OnBehaviourEnabledChanged(*this);
}

namespace {

// Only behaviours own routines, so the scheduler's owner is always one.
void ReportRoutineFault(Object& owner, const std::string& what) {
    ContentFaults::Report(static_cast<Behaviour&>(owner), "a routine", what);
}

}  // namespace

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && gameObject() != nullptr &&
           gameObject()->activeInHierarchy();
}

// Returns 0 when refused. Only the object's state is tested: a disabled behaviour on an active
// object can still start a routine.
RoutineId Behaviour::StartRoutine(Routine routine) {
    if (IsDestroyed() || gameObject() == nullptr || !gameObject()->activeInHierarchy()) {
        Debug::LogWarning("A routine cannot start on '" +
                          (gameObject() != nullptr ? gameObject()->Path() : std::string("?")) +
                          "': the object is inactive or destroyed");
        return 0;
    }
    return RoutineScheduler::Start({this, &routineCount_, &ReportRoutineFault}, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
    RoutineScheduler::Stop(id);
}

void Behaviour::StopAllRoutines() {
    // The counter was handed to the scheduler in StartRoutine; at zero the call to it is saved.
    if (routineCount_ > 0) {
        RoutineScheduler::StopAll(*this);
    }
}

// Visitors get the flag itself, not SetEnabled, so writing it does not notify World. An override
// that leaves out this call also leaves the flag out of CopyFields.
void Behaviour::Fields(FieldVisitor& visitor) {
    visitor.Field("enabled", enabled_);
}

}  // namespace engine
