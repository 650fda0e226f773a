#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

namespace engine::ui {

void HorizontalOrVerticalLayoutGroup::Fields(FieldVisitor& visitor) {
    LayoutGroup::Fields(visitor);
    visitor.Field("spacing", spacing);
    visitor.Field("childControlWidth", childControlWidth);
    visitor.Field("childControlHeight", childControlHeight);
    visitor.Field("childForceExpandWidth", childForceExpandWidth);
    visitor.Field("childForceExpandHeight", childForceExpandHeight);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::SizesOf(const RectTransform& child, int axis,
                                                     float width) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes sizes;
    if (control) {
        sizes = LayoutElement::SizesOf(child, axis, width);
    } else {
        // A child whose size the group leaves alone needs exactly that size.
        float own = child.rect().size()[axis];
        sizes = {own, own, 0};
    }
    if (expand) {
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    }
    return sizes;
}

// Slots in a row: every child gets its preferred size when it fits, and the
// room left is shared by flexible weight (or, with no weight, the row is
// aligned in it); when the preferred sizes do not fit, every child shrinks
// by the same fraction of the way from preferred to minimum size.
void HorizontalOrVerticalLayoutGroup::PlaceAlong(int axis,
                                                 const std::vector<RectTransform*>& children,
                                                 float room, const std::vector<float>& widths,
                                                 std::vector<Span>& spans) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    // Fraction of the spare room before the row: 0 start, 0.5 middle, 1 end
    // (y measured downwards).
    const float align = axis == 0 ? AnchorX(childAlignment) : AnchorDown(childAlignment);
    const float gaps = spacing * static_cast<float>(children.size() - 1);
    std::vector<LayoutSizes>& sizes = sizes_;
    sizes.clear();
    float totalMin = gaps, totalPreferred = gaps, totalFlexible = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        sizes.push_back(SizesOf(*children[i], axis, widths.empty() ? 0 : widths[i]));
        totalMin += sizes.back().min;
        totalPreferred += sizes.back().preferred;
        totalFlexible += sizes.back().flexible;
    }
    const float spare = room - totalPreferred;
    float shrink = 0;  // 0 keeps the preferred sizes, 1 goes down to the minimum ones
    if (spare < 0 && totalPreferred > totalMin) {
        shrink = std::clamp(-spare / (totalPreferred - totalMin), 0.0f, 1.0f);
    }
    const bool share = spare > 0 && totalFlexible > 0;
    float pos = share ? 0 : std::max(spare, 0.0f) * align;
    spans.clear();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const LayoutSizes& s = sizes[i];
        float slot = s.preferred + (s.min - s.preferred) * shrink;
        if (share) {
            slot += spare * s.flexible / totalFlexible;
        }
        float size = control ? slot : children[i]->rect().size()[axis];
        spans.push_back({pos + (slot - size) * align, size});
        pos += slot + spacing;
    }
}

// Each child across the row: the group's room when it may stretch, its
// preferred size otherwise (but never below its minimum), aligned in the room.
void HorizontalOrVerticalLayoutGroup::PlaceAcross(int axis,
                                                  const std::vector<RectTransform*>& children,
                                                  float room, const std::vector<float>& widths,
                                                  std::vector<Span>& spans) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float align = axis == 0 ? AnchorX(childAlignment) : AnchorDown(childAlignment);
    spans.clear();
    for (std::size_t i = 0; i < children.size(); ++i) {
        float size = children[i]->rect().size()[axis];
        if (control) {
            LayoutSizes s = SizesOf(*children[i], axis, widths.empty() ? 0 : widths[i]);
            size = std::max(s.min, s.flexible > 0 ? room : std::min(s.preferred, room));
        }
        spans.push_back({(room - size) * align, size});
    }
}

void HorizontalOrVerticalLayoutGroup::ComputeAlong(int axis,
                                                   const std::vector<RectTransform*>& children,
                                                   Vector2 area, std::vector<Rect>& out) const {
    // Widths first: a wrapping text's height depends on the width it gets.
    std::vector<Span>& xs = xs_;
    std::vector<Span>& ys = ys_;
    std::vector<float>& widths = widths_;
    widths.clear();
    if (axis == 0) {
        PlaceAlong(0, children, area.x, widths, xs);
    } else {
        PlaceAcross(0, children, area.x, widths, xs);
    }
    for (const Span& x : xs) {
        widths.push_back(x.size);
    }
    if (axis == 1) {
        PlaceAlong(1, children, area.y, widths, ys);
    } else {
        PlaceAcross(1, children, area.y, widths, ys);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        out.push_back({xs[i].offset, ys[i].offset, xs[i].size, ys[i].size});
    }
}

}  // namespace engine::ui
