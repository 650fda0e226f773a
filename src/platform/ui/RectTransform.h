#pragma once

#include "platform/math/Vector2.h"
#include "platform/scene/Transform.h"

namespace engine::ui {

// An axis-aligned rectangle: position of its lower-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(Vector2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    // The overlap of two rectangles; empty (size 0) when they do not meet.
    static Rect Intersect(const Rect& a, const Rect& b);
};

// The transform of an interface element. Its rectangle is placed inside the
// parent's rectangle by anchors (fractions of the parent's size), a pivot
// (fraction of its own size) and an anchored position (pivot relative to the
// anchor point), and sized by sizeDelta (what it adds to the anchors' span).
//
// The anchored position is the truth: when the parent changes size, anchors
// keep the element pinned or stretched. The local position (the pivot relative
// to the parent's pivot) is kept in step by the layout pass; a local position
// set through the Transform is turned back into an anchored position at the
// next layout, against the parent's rectangle at that time.
//
// Rotation is not part of interface layout; scale is (animated pop-ups).
class RectTransform : public Transform {
    ENGINE_COMPONENT(RectTransform)
  public:
    void Fields(FieldVisitor& visitor) override;
    // Also takes the local position the source's layout last wrote, so that a
    // clone's local position means what the source's did (its own, or one set
    // from outside and still to be adopted). Layout results are not copied: a
    // clone has not been laid out yet.
    void CopyLocalPose(const Transform& source) override;

    Vector2 anchorMin = {0.5f, 0.5f};
    Vector2 anchorMax = {0.5f, 0.5f};
    Vector2 pivot = {0.5f, 0.5f};

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 size) { sizeDelta_ = size; }

    // Lower-left and upper-right corners relative to their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 offset);
    void SetOffsetMax(Vector2 offset);

    // Size along one axis from the anchors' span (0 horizontal, 1 vertical).
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in local units relative to the pivot, as of the last
    // layout (or computed now from the parent's last rectangle).
    Rect rect() const;
    // The rectangle in screen pixels (origin bottom-left), as of the last layout.
    Rect worldRect() const { return worldRect_; }
    // The rectangle relative to the pivot exactly as the last layout left it.
    const Rect& laidOutRect() const { return rect_; }
    Vector2 screenPivot() const { return screenPivot_; }
    // Screen pixels per local unit along each axis, as of the last layout.
    Vector2 worldScale() const { return worldScale_; }
    // Screen point of a local point (relative to the pivot).
    Vector2 LocalToScreen(Vector2 local) const;
    Vector2 ScreenToLocal(Vector2 screen) const;

    // The layout pass: places this rectangle inside the parent's (both in
    // local units of the parent, relative to its pivot), given the parent's
    // screen mapping. Canvases place their root with PlaceAsRoot instead.
    void Place(const Rect& parentRect, Vector2 parentScreenPivot, Vector2 parentScale);
    void PlaceAsRoot(Vector2 size, Vector2 screenPivot, float scaleFactor);

  private:
    Vector2 AnchorReference(const Rect& parentRect) const;
    Rect ComputeRect(const Rect& parentRect) const;
    const RectTransform* ParentRect() const;
    // Adopts a local position set from outside since the last layout.
    void SyncFromLocalPosition(const Rect& parentRect) const;

    mutable Vector2 anchoredPosition_ = {0, 0};
    Vector2 sizeDelta_ = {100, 100};

    // Layout results.
    Rect rect_;
    Rect worldRect_;
    Vector2 worldScale_ = {1, 1};
    Vector2 screenPivot_ = {0, 0};
    // The local position the layout last wrote. A different one was set from
    // outside and is adopted at the next layout; a fresh element starts at 0,
    // so a rectangle read from a file keeps its anchored position.
    mutable Vector2 writtenLocal_ = {0, 0};
};

}  // namespace engine::ui
