#pragma once

#include <vector>

#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"

namespace engine::ui {

// Shared by the horizontal and vertical groups: children in a row (axis 0) or
// a column (axis 1), `spacing` apart. A child keeps its own size along an axis
// unless the group controls that axis; a controlled child is sized from its
// LayoutElement and Text (minimum, preferred and flexible sizes). Forced
// expansion gives every child a flexible weight of at least 1, so the spare
// room is shared out: to the children's sizes when controlled and to their
// slots otherwise.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    void Fields(FieldVisitor& visitor) override;

    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

  protected:
    HorizontalOrVerticalLayoutGroup() = default;
    void ComputeAlong(int axis, const std::vector<RectTransform*>& children, Vector2 area,
                      std::vector<Rect>& out) const;

  private:
    // Where each child goes along one axis: its offset from the padded
    // area's start and its size.
    struct Span {
        float offset = 0;
        float size = 0;
    };
    LayoutSizes SizesOf(const RectTransform& child, int axis, float width) const;
    void PlaceAlong(int axis, const std::vector<RectTransform*>& children, float room,
                    const std::vector<float>& widths, std::vector<Span>& spans) const;
    void PlaceAcross(int axis, const std::vector<RectTransform*>& children, float room,
                     const std::vector<float>& widths, std::vector<Span>& spans) const;

    // Working lists of the last layout, kept so that laying out every frame
    // allocates nothing; they hold no state between layouts.
    mutable std::vector<Span> xs_;
    mutable std::vector<Span> ys_;
    mutable std::vector<float> widths_;
    mutable std::vector<LayoutSizes> sizes_;
};

}  // namespace engine::ui
