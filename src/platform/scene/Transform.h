#pragma once

#include <string_view>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/ComponentType.h"

namespace engine {

enum class Space { World, Self };

// Something that mirrors a transform's world pose elsewhere (a collider's entry
// in the collision world), so that it can update only what moved. It is told
// when the world pose may have changed since localToWorldMatrix() was last read:
// a change of the transform itself, of its parent or of any ancestor (scale and
// re-parenting included). Until that matrix is read again, further changes tell
// it nothing new, so a watcher that reads the matrix each time it updates never
// misses a move; one that was told nothing has nothing to update.
class PoseWatcher {
  public:
    virtual void PoseChanged() = 0;

  protected:
    PoseWatcher() = default;
    ~PoseWatcher() = default;

  private:
    friend class Transform;
    PoseWatcher* nextWatcher_ = nullptr;  // the transform's next watcher
};

// Position, rotation and scale of an object relative to its parent, and the
// hierarchy itself (children in sibling order). World values are derived and
// cached; changing a transform invalidates its subtree.
class Transform : public Component {
    ENGINE_COMPONENT(Transform)
  public:
    Transform() = default;
    ~Transform() override;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays; a null parent makes the
    // object a root of its scene. Activation follows the new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    // A descendant by slash-separated path of child names ("Turret/Barrel").
    Transform* Find(std::string_view path) const;
    // The first object named so in this subtree, itself included, depth first.
    Transform* FindDeep(std::string_view name) const;

    // Local pose.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& euler) { SetLocalRotation(Quaternion::Euler(euler)); }
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    // Gives a clone the source's local pose. The pose is not in Fields because
    // content gives it on the object ("position", "rotation", "scale"), not in
    // a component entry; the hierarchy is rebuilt by the clone itself, and
    // world values are derived. Subclasses add what gives the pose its meaning.
    virtual void CopyLocalPose(const Transform& source);

    // World pose.
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    // World scale ignoring skew: the product of the local scales.
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    // Turns the object so that its forward axis points along the direction.
    void SetForward(const Vector3& direction);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Directions are rotated only; vectors are rotated and scaled.
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Translate(const Vector3& translation, const Transform* relativeTo);
    void Rotate(const Vector3& eulerAngles, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up());
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());

    // Set whenever this transform's pose changes; cleared by whoever watches it.
    bool hasChanged = false;

    // A watcher stays on until removed; it must be removed before it is freed.
    void AddPoseWatcher(PoseWatcher& watcher);
    void RemovePoseWatcher(PoseWatcher& watcher);

  private:
    friend class GameObject;
    friend class World;

    void Invalidate();
    void DetachFromParent();

    Vector3 localPosition_ = Vector3::zero();
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_ = Vector3::one();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable Matrix4x4 worldMatrix_ = Matrix4x4::identity();
    mutable Quaternion worldRotation_ = Quaternion::identity();
    mutable bool worldDirty_ = true;
    // Singly linked through the watchers; usually none or one.
    PoseWatcher* poseWatchers_ = nullptr;
};

}  // namespace engine
