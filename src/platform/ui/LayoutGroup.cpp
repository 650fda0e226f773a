#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup)
ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup)
ENGINE_REGISTER_COMPONENT(GridLayoutGroup)

void LayoutGroup::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("padding", padding);
    visitor.Field("childAlignment", childAlignment);
}

void LayoutGroup::Arrange(RectTransform& self) {
    std::vector<RectTransform*> children;
    for (Transform* child : self.children()) {
        if (child->gameObject()->activeSelf()) {
            if (auto* rt = dynamic_cast<RectTransform*>(child)) {
                children.push_back(rt);
            }
        }
    }
    if (children.empty()) {
        return;
    }
    Rect own = self.rect();
    Vector2 area{own.width - static_cast<float>(padding.left + padding.right),
                 own.height - static_cast<float>(padding.top + padding.bottom)};
    std::vector<Rect> placed;
    placed.reserve(children.size());
    Compute(children, area, placed);
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& child = *children[i];
        const Rect& r = placed[i];
        child.anchorMin = child.anchorMax = {0, 1};
        child.SetSizeDelta({r.width, r.height});
        float x = static_cast<float>(padding.left) + r.x + child.pivot.x * r.width;
        float y = static_cast<float>(padding.top) + r.y + (1 - child.pivot.y) * r.height;
        child.SetAnchoredPosition({x, -y});
    }
}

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

void GridLayoutGroup::Fields(FieldVisitor& visitor) {
    LayoutGroup::Fields(visitor);
    visitor.Field("cellSize", cellSize);
    visitor.Field("spacing", spacing);
    visitor.Field("startAxis", startAxis);
    visitor.Field("constraint", constraint);
    visitor.Field("constraintCount", constraintCount);
}

void GridLayoutGroup::Compute(const std::vector<RectTransform*>& children, Vector2 area,
                              std::vector<Rect>& out) {
    const int count = static_cast<int>(children.size());
    int columns = 1;
    int rows = 1;
    int fixed = std::max(1, constraintCount);
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = fixed;
        rows = (count + columns - 1) / columns;
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = fixed;
        columns = (count + rows - 1) / rows;
    } else {
        float step = cellSize.x + spacing.x;
        columns = step > 0 ? static_cast<int>(std::floor((area.x + spacing.x) / step + 0.001f)) : 1;
        columns = std::clamp(columns, 1, std::max(1, count));
        rows = (count + columns - 1) / columns;
    }
    if (startAxis == GridAxis::Vertical && constraint == GridConstraint::Flexible) {
        float step = cellSize.y + spacing.y;
        rows = step > 0 ? static_cast<int>(std::floor((area.y + spacing.y) / step + 0.001f)) : 1;
        rows = std::clamp(rows, 1, std::max(1, count));
        columns = (count + rows - 1) / rows;
    }
    int usedColumns = std::min(columns, count);
    int usedRows = std::min(rows, count);
    float blockW = static_cast<float>(usedColumns) * cellSize.x +
                   static_cast<float>(usedColumns - 1) * spacing.x;
    float blockH =
        static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y;
    float startX = (area.x - blockW) * AnchorX(childAlignment);
    float startY = (area.y - blockH) * AnchorDown(childAlignment);
    for (int i = 0; i < count; ++i) {
        int column = startAxis == GridAxis::Horizontal ? i % columns : i / rows;
        int row = startAxis == GridAxis::Horizontal ? i / columns : i % rows;
        out.push_back({startX + static_cast<float>(column) * (cellSize.x + spacing.x),
                       startY + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x,
                       cellSize.y});
    }
}

}  // namespace engine::ui
