#pragma once

#include <string_view>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct ComponentType;

// Part of one game object. Components are never copied: a clone is a default
// component of the same type given the source's fields through Fields, then
// its references into the cloned hierarchy are remapped. So whatever a clone
// must carry is in the field list, and members outside it (caches, handles,
// subscriptions) start as a fresh component has them.
class Component : public Object {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    // The object's transform, held here too: game code reaches it constantly.
    Transform* transform() const { return transform_; }
    std::string_view name() const override;

    // The registered type: class name, factory, clone and execution order.
    virtual const ComponentType& type() const = 0;
    // The data fields, by their content names. Subclasses call their base first.
    virtual void Fields(FieldVisitor&) {}

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    bool CompareTag(std::string_view tag) const;

  private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // gameObject_'s, set with it
};

// Declares a component's type hook; put it in the class body:
// class UnitTower : public Unit { ENGINE_COMPONENT(UnitTower) ... };
#define ENGINE_COMPONENT(Class)                            \
  public:                                                  \
    const ::engine::ComponentType& type() const override { \
        return ::engine::ComponentTypeOf<Class>();         \
    }                                                      \
                                                           \
  private:

}  // namespace engine
