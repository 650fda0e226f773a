#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Component.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Transform.h"

namespace engine {

class Scene;

// A node of a scene: a name, a layer (0-31), a tag, its own active flag, a
// Transform (always its first component) and further components. Objects are
// owned by the world; hold them through Ref<GameObject>.
class GameObject final : public Object {
  public:
    // A new, active, empty object at the origin of the active scene.
    static GameObject* Create(std::string name = "GameObject");

    ~GameObject() override;

    std::string_view name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor, and part of a loaded scene (templates
    // never are).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    // The scene holding the object; nullptr for a template.
    Scene* scene() const { return scene_; }
    bool isTemplate() const { return scene_ == nullptr; }

    template <class T>
    T* AddComponent();
    // Adds a component of a registered type (by name from content files).
    Component* AddComponent(const ComponentType& type);

    std::size_t componentCount() const { return components_.size(); }
    Component* GetComponentAt(std::size_t index) const { return components_[index].get(); }
    int IndexOfComponent(const Component* component) const;

    // Type tests follow inheritance: GetComponent<Unit>() finds a UnitTower.
    // Components already destroyed are not found.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // The first active object of the loaded scenes with this name, or at this
    // slash-separated path from a root.
    static GameObject* Find(std::string_view nameOrPath);
    // The first active object of the loaded scenes carrying the tag.
    static GameObject* FindWithTag(std::string_view tag);

    // Slash-separated names from the root, for log lines.
    std::string Path() const;

  private:
    friend class World;
    friend class Transform;
    friend class SceneManager;
    GameObject();

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::string name_ = "GameObject";
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t worldIndex_ = 0;
};

// Destroy at the end of the frame (after the delay in game-clock seconds, if
// any). References read as none at once. Destroying twice is harmless. A
// component may be destroyed alone; a Transform only with its object.
void Destroy(Object* object, float delay = 0);
// Destroy at once, callbacks included.
void DestroyImmediate(Object* object);
// Keeps a root object (and its subtree) across single scene loads.
void DontDestroyOnLoad(GameObject* object);

// Every component of the type on active objects of the loaded scenes, in
// scene and hierarchy order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

// Visits the objects of every loaded scene in scene and hierarchy order.
void ForEachSceneObject(const std::function<void(GameObject&)>& visit, bool includeInactive);
// The first object of that walk for which `match` is true; the walk stops there.
GameObject* FindSceneObject(const std::function<bool(GameObject&)>& match, bool includeInactive);

// ---- templates ----

template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(AddComponent(ComponentTypeOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : components_) {
        if (!component->IsDestroyed()) {
            if (T* match = dynamic_cast<T*>(component.get())) {
                return match;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (!component->IsDestroyed()) {
            if (T* match = dynamic_cast<T*>(component.get())) {
                found.push_back(match);
            }
        }
    }
    return found;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive,
                                   bool firstOnly) const {
    if (IsDestroyed() || (!includeInactive && !activeInHierarchy_)) {
        return;
    }
    for (const auto& component : components_) {
        if (!component->IsDestroyed()) {
            if (T* match = dynamic_cast<T*>(component.get())) {
                out.push_back(match);
                if (firstOnly) {
                    return;
                }
            }
        }
    }
    for (Transform* child : transform_->children()) {
        child->gameObject()->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) {
            return;
        }
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> found;
    // A template's objects are never active in the hierarchy; looking into one
    // means looking at its stored state.
    CollectInChildren(found, includeInactive || isTemplate(), true);
    return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive || isTemplate(), false);
    return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
        if (T* match = t->gameObject()->GetComponent<T>()) {
            return match;
        }
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> found;
    ForEachSceneObject(
        [&](GameObject& object) {
            for (std::size_t i = 0; i < object.componentCount(); ++i) {
                Component* component = object.GetComponentAt(i);
                if (!component->IsDestroyed()) {
                    if (T* match = dynamic_cast<T*>(component)) {
                        found.push_back(match);
                    }
                }
            }
        },
        includeInactive);
    return found;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    std::vector<T*> found = FindObjectsOfType<T>(includeInactive);
    return found.empty() ? nullptr : found.front();
}

template <class T>
const RefTarget& RefTargetOf() {
    static const RefTarget target{
        typeid(T).name(), std::is_same_v<T, GameObject>, [](Object* candidate) -> Object* {
            if (candidate == nullptr) {
                return nullptr;
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                if (auto* object = dynamic_cast<GameObject*>(candidate)) {
                    return object;
                }
                if (auto* component = dynamic_cast<Component*>(candidate)) {
                    return component->gameObject();
                }
                return nullptr;
            } else {
                if (auto* match = dynamic_cast<T*>(candidate)) {
                    return match;
                }
                if (auto* object = dynamic_cast<GameObject*>(candidate)) {
                    return object->GetComponent<T>();
                }
                if (auto* component = dynamic_cast<Component*>(candidate)) {
                    return component->gameObject()->GetComponent<T>();
                }
                return nullptr;
            }
        }};
    return target;
}

}  // namespace engine

#include "platform/scene/World.h"

namespace engine {

// Clones the object of a component and answers the clone's counterpart.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& source, const Vector3& position,
                                                        const Quaternion& rotation,
                                                        Transform* parent = nullptr) {
    GameObject* owner = source.gameObject();
    int index = owner->IndexOfComponent(&source);
    GameObject* clone = Instantiate(*owner, position, rotation, parent);
    if (clone == nullptr || index < 0) {
        return nullptr;
    }
    return dynamic_cast<T*>(clone->GetComponentAt(static_cast<std::size_t>(index)));
}

}  // namespace engine
