#include "platform/scene/World.h"

// Cloning: a hierarchy copied through the field lists, with references into
// the source hierarchy pointed at the copy's counterparts.

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/scene/FieldCopy.h"
#include "platform/scene/GameObject.h"

namespace engine {

namespace {

// After the fields are copied, references that pointed into the source
// hierarchy are pointed at the clone's counterparts; all others stay.
class RemapVisitor final : public FieldVisitor {
  public:
    explicit RemapVisitor(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}

    void Visit(const char*, bool&) override {}
    void Visit(const char*, int&) override {}
    void Visit(const char*, float&) override {}
    void Visit(const char*, double&) override {}
    void Visit(const char*, std::string&) override {}
    void Visit(const char*, Vector2&) override {}
    void Visit(const char*, Vector3&) override {}
    void Visit(const char*, Vector4&) override {}
    void Visit(const char*, Quaternion&) override {}
    void Visit(const char*, Color&) override {}
    void VisitEnum(const char*, int&, const EnumInfo&) override {}
    void VisitRef(const char*, RefBase& ref, const RefTarget&) override {
        if (Object* target = ref.GetObject()) {
            auto it = map_.find(target);
            if (it != map_.end()) {
                ref.Assign(it->second);
            }
        }
    }
    void VisitRecord(const char*, RecordAccess& record) override { record.Visit(*this); }
    void VisitList(const char*, ListAccess& list) override {
        for (std::size_t i = 0; i < list.Size(); ++i) {
            list.VisitElement(*this, i);
        }
    }

  private:
    const std::unordered_map<const Object*, Object*>& map_;
};

}  // namespace

GameObject* World::CloneNode(const GameObject& source,
                             std::unordered_map<const Object*, Object*>& map,
                             std::vector<Component*>& cloned) {
    // Every component, the transform included, is made fresh and given the
    // source's fields: the field list is the one place that says what a clone
    // carries.
    GameObject* copy = NewObject(source.name_, &source.transform_->type());
    copy->tag_ = source.tag_;
    copy->layer_ = source.layer_;
    copy->activeSelf_ = source.activeSelf_;
    Transform* t = copy->transform_;
    CopyFields(*source.transform_, *t);
    t->CopyLocalPose(*source.transform_);
    cloned.push_back(t);
    map[&source] = copy;
    map[source.transform_] = t;
    for (std::size_t i = 1; i < source.components_.size(); ++i) {
        const Component& component = *source.components_[i];
        if (component.IsDestroyed()) {
            continue;
        }
        std::unique_ptr<Component> c = component.type().create();
        c->gameObject_ = copy;
        c->transform_ = copy->transform_;
        CopyFields(component, *c);
        map[&component] = c.get();
        cloned.push_back(c.get());
        copy->components_.push_back(std::move(c));
    }
    for (Transform* child : source.transform_->children_) {
        if (child->gameObject()->IsDestroyed()) {
            continue;
        }
        GameObject* childCopy = CloneNode(*child->gameObject(), map, cloned);
        childCopy->transform_->parent_ = t;
        t->children_.push_back(childCopy->transform_);
    }
    return copy;
}

GameObject* World::CloneDetached(const GameObject& source) {
    std::unordered_map<const Object*, Object*> map;
    map.reserve(64);
    std::vector<Component*> cloned;
    cloned.reserve(32);
    GameObject* copy = CloneNode(source, map, cloned);
    RemapVisitor remap(map);
    for (Component* component : cloned) {
        component->Fields(remap);
    }
    return copy;
}

GameObject* World::Clone(const GameObject& source, Transform* parent, Scene* scene) {
    GameObject* copy = CloneDetached(source);
    Attach(*copy, parent, parent != nullptr ? nullptr : scene);
    return copy;
}

namespace {

struct WorldPose {
    Vector3 position;
    Quaternion rotation;
};

// Both forms of Instantiate: the clone joins the active scene or the parent,
// takes the world pose when one is given (else it keeps the source's local
// pose), and only then wakes, so its callbacks see it in place.
GameObject* InstantiateClone(const GameObject& source, Transform* parent,
                             const std::optional<WorldPose>& pose) {
    if (source.IsDestroyed()) {
        Debug::LogError("Instantiate: the object to clone has been destroyed");
        return nullptr;
    }
    GameObject* copy = World::Clone(source, parent, World::ActiveSceneOrDefault());
    if (pose) {
        copy->transform()->SetPositionAndRotation(pose->position, pose->rotation);
    }
    World::RefreshActivation(*copy);
    return copy;
}

}  // namespace

GameObject* Instantiate(const GameObject& source, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    return InstantiateClone(source, parent, WorldPose{position, rotation});
}

GameObject* Instantiate(const GameObject& source, Transform* parent) {
    return InstantiateClone(source, parent, std::nullopt);
}

}  // namespace engine
