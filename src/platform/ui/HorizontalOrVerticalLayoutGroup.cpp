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

void HorizontalOrVerticalLayoutGroup::ComputeAlong(int axis,
                                                   const std::vector<RectTransform*>& children,
                                                   Vector2 area, std::vector<Rect>& out) const {
    const int cross = 1 - axis;
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    // Fractions of the spare room before a child: 0 start, 0.5 middle, 1 end,
    // along each axis (y measured downwards).
    const float align[2] = {AnchorX(childAlignment), AnchorDown(childAlignment)};
    const auto n = static_cast<float>(children.size());

    std::vector<float> sizes;
    float total = spacing * (n - 1);
    for (RectTransform* child : children) {
        float size = child->rect().size()[axis];
        sizes.push_back(size);
        total += size;
    }
    float spare = area[axis] - total;
    float extraPerSlot = expand[axis] && spare > 0 ? spare / n : 0;
    float pos = extraPerSlot > 0 ? 0 : std::max(spare, 0.0f) * align[axis];
    for (std::size_t i = 0; i < children.size(); ++i) {
        float slot = sizes[i] + extraPerSlot;
        float size = control[axis] ? slot : sizes[i];
        float along = pos + (slot - size) * align[axis];
        float crossSize = children[i]->rect().size()[cross];
        if (control[cross] && expand[cross]) {
            crossSize = area[cross];
        }
        float across = (area[cross] - crossSize) * align[cross];
        Rect r;
        if (axis == 0) {
            r = {along, across, size, crossSize};
        } else {
            r = {across, along, crossSize, size};
        }
        out.push_back(r);
        pos += slot + spacing;
    }
}

}  // namespace engine::ui
