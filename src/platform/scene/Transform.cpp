/*
 * Stores each object's pose relative to its parent and derives world values only when they are
 * asked for. Pose setters write the local fields, converting world input into the parent's space
 * first, then call Invalidate, which marks the subtree dirty and tells its watchers. The next read
 * of localToWorldMatrix rebuilds the cache, going up through dirty ancestors. Re-parenting reads
 * the world pose, unlinks, lets World link the object again, restores the pose and refreshes
 * activation last, so the order inside SetParent matters.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "platform/core/Debug.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Transform)

Transform::~Transform() {
    // Watchers are not owned, so none are freed or unlinked here; the list must already be empty.
    assert(poseWatchers_ == nullptr &&
           "a PoseWatcher outlived its transform; remove it before the transform goes");
}

// ---- hierarchy ----

Transform* Transform::GetChild(int index) const {
    // Destroyed children stay in the list until World finishes them, so they count here and can be
    // returned.
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

// A root has no parent list to search, so a temporary one is built from the scene's roots, at a
// cost that grows with their number. An object with neither parent nor scene gives 0.
int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* siblings = nullptr;
    std::vector<Transform*> roots;
    if (parent_ != nullptr) {
        siblings = &parent_->children_;
    } else if (Scene* scene = gameObject()->scene()) {
        for (GameObject* root : scene->roots()) {
            roots.push_back(root->transform());
        }
        siblings = &roots;
    }
    if (siblings == nullptr) {
        return 0;
    }
    auto it = std::find(siblings->begin(), siblings->end(), this);
    return it == siblings->end() ? 0 : static_cast<int>(it - siblings->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) {
        return;  // roots keep their load order
    }
    auto& siblings = parent_->children_;
    // The index counts positions after the removal. With children A B C D, moving A to 2 leaves B
    // C D and gives B C A D. The clamp must follow the erase, as the shortened size is then the
    // append position.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_ != nullptr) {
        // The size is one too many once this child is taken out, and the clamp lowers it: with
        // three children, 3 becomes 2.
        SetSiblingIndex(static_cast<int>(parent_->children_.size()));
    }
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return const_cast<Transform*>(t);
}

// A null ancestor gives false, since the walk ends before comparing it.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

// For "Turret/Barrel" the first round looks for "Turret" and leaves "Barrel"; the second finds no
// slash, takes the rest and ends the loop. The first live match at each level is final: a later
// sibling of the same name is not tried if the rest of the path fails. An empty path gives this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (!child->gameObject()->IsDestroyed() && child->gameObject()->name() == part) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::FindDeep(std::string_view name) const {
    if (gameObject()->name() == name) {
        return const_cast<Transform*>(this);
    }
    for (Transform* child : children_) {
        // Destruction marks a whole subtree, so nothing live is missed by not descending here.
        if (child->gameObject()->IsDestroyed()) {
            continue;
        }
        if (Transform* found = child->FindDeep(name)) {
            return found;
        }
    }
    return nullptr;
}

// An object is listed once under its parent or among its scene's roots. A
// scene holds thousands of roots, and the one leaving is usually recent (a
// pooled shot parked again), so roots are searched from the back.
void Transform::DetachFromParent() {
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        if (it != siblings.end()) {
            siblings.erase(it);
        }
        // The object now belongs to no list, though its scene is unchanged; SetParent attaches it
        // again straight after.
        parent_ = nullptr;
    } else if (Scene* scene = gameObject()->scene()) {
        auto& roots = scene->roots_;
        auto it = std::find(roots.rbegin(), roots.rend(), gameObject());
        if (it != roots.rend()) {
            // The base of a reverse iterator lies one past its element, so it is advanced first.
            // For the last of five roots, base() alone is the end, and the advanced one is index
            // 4.
            roots.erase(std::next(it).base());
        }
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    // A cycle would make the upward walks, such as root(), run forever. IsChildOf is true for the
    // transform itself, so that case is refused too.
    if (parent != nullptr && parent->IsChildOf(this)) {
        Debug::LogError("SetParent would make '" + gameObject()->Path() +
                        "' its own ancestor; the parent was not changed");
        return;
    }
    // World values depend on the current parent, so they are read before the detach.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    Scene* scene = gameObject()->scene();
    DetachFromParent();
    World::Attach(*gameObject(), parent, scene);
    // Otherwise the local pose is kept as it is, and the object moves to wherever that puts it
    // under the new parent.
    if (worldPositionStays) {
        // World scale is a product along the chain, so dividing by the parent's undoes it: a world
        // scale of 6 under a parent of 2 becomes 3. An axis where the parent's scale is zero takes
        // the world value undivided.
        Vector3 parentScale = parent != nullptr ? parent->lossyScale() : Vector3::one();
        localScale_ = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                              parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
        Invalidate();
        SetPositionAndRotation(worldPosition, worldRotation);
    }
    Invalidate();
    // This can run Awake, OnEnable or OnDisable, so it comes last, when those callbacks see the
    // final parent and pose.
    World::RefreshActivation(*gameObject());
}

// ---- pose ----

// Reading the world matrix cleans a transform and its ancestors, never its
// children, so a dirty transform's subtree is always dirty too: the walk stops
// there, and the watchers below were told when their transforms went dirty.
void Transform::Invalidate() {
    // Set before the early return, so that a move of an already dirty transform still raises its
    // flag.
    hasChanged = true;
    if (worldDirty_) {
        return;
    }
    // Marked before the watchers are told, so one that reads the matrix inside PoseChanged gets a
    // rebuilt one. PoseChanged must leave the watcher list alone, as the loop reads the next link
    // after the call.
    worldDirty_ = true;
    for (PoseWatcher* watcher = poseWatchers_; watcher != nullptr;
         watcher = watcher->nextWatcher_) {
        watcher->PoseChanged();
    }
    for (Transform* child : children_) {
        child->Invalidate();
    }
}

void Transform::AddPoseWatcher(PoseWatcher& watcher) {
    assert(watcher.nextWatcher_ == nullptr && "a PoseWatcher watches one transform at a time");
    watcher.nextWatcher_ = poseWatchers_;
    poseWatchers_ = &watcher;
}

void Transform::RemovePoseWatcher(PoseWatcher& watcher) {
    // The walk holds the address of the pointer that leads to each watcher, so the head and later
    // entries are unlinked alike. A watcher not in the list changes nothing.
    for (PoseWatcher** link = &poseWatchers_; *link != nullptr; link = &(*link)->nextWatcher_) {
        if (*link == &watcher) {
            *link = watcher.nextWatcher_;
            // AddPoseWatcher asserts a null link, so this lets the watcher be added again.
            watcher.nextWatcher_ = nullptr;
            return;
        }
    }
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    Invalidate();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    // Repeated turns multiply onto the stored rotation; normalizing stops rounding errors from
    // building up.
    localRotation_ = rotation.normalized();
    Invalidate();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    Invalidate();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    localPosition_ = position;
    localRotation_ = rotation.normalized();
    Invalidate();
}

void Transform::CopyLocalPose(const Transform& source) {
    // A fresh clone has no children yet and its world values are still to be
    // derived, so there is nothing to invalidate.
    localPosition_ = source.localPosition_;
    localRotation_ = source.localRotation_;
    localScale_ = source.localScale_;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        if (parent_ != nullptr) {
            // The parent stands on the left, so a point goes through the local pose first. This
            // call also cleans the ancestors, which makes the parent's rotation on the next line
            // cheap to read.
            worldMatrix_ = parent_->localToWorldMatrix() * local;
            worldRotation_ = (parent_->rotation() * localRotation_).normalized();
        } else {
            worldMatrix_ = local;
            worldRotation_ = localRotation_;
        }
        worldDirty_ = false;
    }
    return worldMatrix_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    return localToWorldMatrix().inverse();
}

Vector3 Transform::position() const {
    // This shortcut leaves a dirty root dirty, so reading its position does not make watchers hear
    // of the next move; only localToWorldMatrix() does.
    if (parent_ == nullptr) {
        return localPosition_;
    }
    return localToWorldMatrix().MultiplyPoint3x4(Vector3::zero());
}

void Transform::SetPosition(const Vector3& position) {
    localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(position) : position;
    Invalidate();
}

Quaternion Transform::rotation() const {
    if (parent_ == nullptr) {
        return localRotation_;
    }
    // Called for its side effect of bringing worldRotation_ up to date.
    localToWorldMatrix();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Under a
    // parent turned 90 degrees about up, a wanted 120 becomes a local 30.
    localRotation_ = parent_ != nullptr
                         ? (Quaternion::Inverse(parent_->rotation()) * rotation).normalized()
                         : rotation.normalized();
    Invalidate();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    if (parent_ != nullptr) {
        localPosition_ = parent_->InverseTransformPoint(position);
        localRotation_ = (Quaternion::Inverse(parent_->rotation()) * rotation).normalized();
    } else {
        localPosition_ = position;
        localRotation_ = rotation.normalized();
    }
    Invalidate();
}

// Walks up the chain on each call, as scale is not cached: a local (1, 2, 1) under a parent of (2,
// 2, 2) gives (2, 4, 2).
Vector3 Transform::lossyScale() const {
    Vector3 scale = localScale_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
        scale = Vector3::Scale(scale, t->localScale_);
    }
    return scale;
}

// Roll is derived from world up, so any earlier roll is lost.
void Transform::SetForward(const Vector3& direction) {
    SetRotation(Quaternion::LookRotation(direction, Vector3::up()));
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return localToWorldMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    // The inverse is computed on each call; for many points, take worldToLocalMatrix() once and
    // reuse it.
    return worldToLocalMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::TransformDirection(const Vector3& direction) const {
    return rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    return localToWorldMatrix().MultiplyVector(vector);
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    return worldToLocalMatrix().MultiplyVector(vector);
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    if (relativeTo == Space::World) {
        SetPosition(position() + translation);
    } else {
        // Directions ignore scale, so one unit forward moves one world unit even for an object
        // scaled by 3.
        SetPosition(position() + TransformDirection(translation));
    }
}

void Transform::Translate(const Vector3& translation, const Transform* relativeTo) {
    if (relativeTo == nullptr) {
        Translate(translation, Space::World);
    } else {
        SetPosition(position() + relativeTo->TransformDirection(translation));
    }
}

void Transform::Rotate(const Vector3& eulerAngles, Space relativeTo) {
    Quaternion turn = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self) {
        // A turn on the right acts about the object's own axes; on the left, as below, about the
        // world's.
        SetLocalRotation(localRotation_ * turn);
    } else {
        Quaternion world = rotation();
        SetRotation(turn * world);
    }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    } else {
        SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion turn = Quaternion::AngleAxis(angle, axis);
    // With the point at x = 2 and the object at x = 5, a half turn about up takes the offset from
    // 3 to -3 and the object to x = -1. Its rotation turns equally, so it keeps the same side to
    // the point.
    Vector3 offset = position() - point;
    SetPositionAndRotation(point + turn * offset, turn * rotation());
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.position(), worldUp);
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 direction = worldPosition - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation is
    // kept.
    if (direction.sqrMagnitude() < 1e-12f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

}  // namespace engine
