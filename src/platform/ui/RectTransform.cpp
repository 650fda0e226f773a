/*
 * Turns anchors, pivot, anchored position and size delta into a local rectangle and then a screen
 * rectangle. Layout runs from the root down: PlaceAsRoot seeds the root, and Place needs the
 * parent's rectangle, screen pivot and scale already settled. The local position last written is
 * remembered, so a differing one counts as an outside move and is converted to an anchored
 * position before that is read or replaced.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(RectTransform)

Rect Rect::Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x);
    float y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax());
    float y1 = std::min(a.yMax(), b.yMax());
    // Touching edges count as no overlap; without this test, separate rectangles would give a
    // negative width or height.
    if (x1 <= x0 || y1 <= y0) {
        return {x0, y0, 0, 0};
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::Fields(FieldVisitor& visitor) {
    Transform::Fields(visitor);
    visitor.Field("anchorMin", anchorMin);
    visitor.Field("anchorMax", anchorMax);
    visitor.Field("pivot", pivot);
    visitor.Field("anchoredPosition", anchoredPosition_);
    visitor.Field("sizeDelta", sizeDelta_);
}

void RectTransform::CopyLocalPose(const Transform& source) {
    Transform::CopyLocalPose(source);
    if (const auto* rect = dynamic_cast<const RectTransform*>(&source)) {
        writtenLocal_ = rect->writtenLocal_;
    }
}

const RectTransform* RectTransform::ParentRect() const {
    return parent() != nullptr ? dynamic_cast<const RectTransform*>(parent()) : nullptr;
}

Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    // Between stretched anchors the reference point lies at the pivot's fraction: anchors 0.2 and
    // 0.6 with pivot 0.5 give 0.4, which in a parent 100 wide starting at x -50 is -10.
    Vector2 anchor = anchorMin + Vector2::Scale(anchorMax - anchorMin, pivot);
    return parentRect.min() + Vector2::Scale(parentRect.size(), anchor);
}

Rect RectTransform::ComputeRect(const Rect& parentRect) const {
    Vector2 size = Vector2::Scale(anchorMax - anchorMin, parentRect.size()) + sizeDelta_;
    // The pivot is the origin, so an element 100 wide with pivot 0.25 spans x from -25 to 75.
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SyncFromLocalPosition(const Rect& parentRect) const {
    Vector2 local{localPosition().x, localPosition().y};
    // Recomputing when nothing moved from outside would undo an anchored position set since the
    // last layout.
    if (local == writtenLocal_) {
        return;
    }
    anchoredPosition_ = local - AnchorReference(parentRect);
    writtenLocal_ = local;
}

Vector2 RectTransform::anchoredPosition() const {
    const RectTransform* p = ParentRect();
    SyncFromLocalPosition(p != nullptr ? p->rect_ : Rect{});
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    const RectTransform* p = ParentRect();
    // Settles a pending outside move first; otherwise the next Place would still see it and
    // overwrite the position set here.
    SyncFromLocalPosition(p != nullptr ? p->rect_ : Rect{});
    anchoredPosition_ = position;
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    // The opposite corner is read before the size changes, since it depends on sizeDelta_. With
    // pivot 0.5, size 100 and position 0, an offset of -30 gives size 80 and position 10, so the
    // far corner stays at 50.
    Vector2 max = offsetMax();
    sizeDelta_ = max - offset;
    SetAnchoredPosition(offset + Vector2::Scale(sizeDelta_, pivot));
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    Vector2 min = offsetMin();
    sizeDelta_ = offset - min;
    SetAnchoredPosition(min + Vector2::Scale(sizeDelta_, pivot));
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* p = ParentRect();
    Vector2 parentSize = p != nullptr ? p->rect_.size() : Vector2::zero();
    // The anchors' span already supplies part of the size: anchors 0 and 1 in a parent 200 wide
    // need a delta of -50 to reach 150.
    sizeDelta_[axis] = size - (anchorMax[axis] - anchorMin[axis]) * parentSize[axis];
}

Rect RectTransform::rect() const {
    const RectTransform* p = ParentRect();
    if (p == nullptr) {
        return rect_;
    }
    return ComputeRect(p->rect_);
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
    return screenPivot_ + Vector2::Scale(worldScale_, local);
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    Vector2 d = screen - screenPivot_;
    return {worldScale_.x != 0 ? d.x / worldScale_.x : 0,
            worldScale_.y != 0 ? d.y / worldScale_.y : 0};
}

namespace {
Rect ScreenRect(Vector2 screenPivot, Vector2 scale, const Rect& local) {
    Vector2 a = screenPivot + Vector2::Scale(scale, local.min());
    Vector2 b = screenPivot + Vector2::Scale(scale, local.max());
    // A negative scale swaps the corners, so they are sorted again to keep width and height from
    // going negative.
    Vector2 lo = Vector2::Min(a, b);
    Vector2 hi = Vector2::Max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

void RectTransform::Place(const Rect& parentRect, Vector2 parentScreenPivot, Vector2 parentScale) {
    SyncFromLocalPosition(parentRect);
    rect_ = ComputeRect(parentRect);
    Vector2 local = AnchorReference(parentRect) + anchoredPosition_;
    const Vector3& current = localPosition();
    if (current.x != local.x || current.y != local.y) {
        SetLocalPosition({local.x, local.y, current.z});
    }
    writtenLocal_ = local;
    worldScale_ = Vector2::Scale(parentScale, {localScale().x, localScale().y});
    // The pivot's offset is in the parent's units, so the parent's scale applies to it and this
    // element's own does not.
    screenPivot_ = parentScreenPivot + Vector2::Scale(parentScale, local);
    worldRect_ = ScreenRect(screenPivot_, worldScale_, rect_);
}

void RectTransform::PlaceAsRoot(Vector2 size, Vector2 screenPivot, float scaleFactor) {
    // A canvas covers the screen from its centre; children anchor against that.
    pivot = {0.5f, 0.5f};
    anchorMin = anchorMax = {0.5f, 0.5f};
    rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    sizeDelta_ = size;
    worldScale_ = {scaleFactor, scaleFactor};
    screenPivot_ = screenPivot;
    worldRect_ = ScreenRect(screenPivot_, worldScale_, rect_);
}

}  // namespace engine::ui
