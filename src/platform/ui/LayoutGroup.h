#pragma once

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEnums.h"

namespace engine::ui {

// Space kept free inside a rectangle's edges, in canvas units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    void Fields(FieldVisitor& visitor) {
        visitor.Field("left", left);
        visitor.Field("right", right);
        visitor.Field("top", top);
        visitor.Field("bottom", bottom);
    }
};

// Places the active children of its rectangle. The layout pass calls
// Arrange once the group's own rectangle is known, before the children are
// placed; the group pins each child to its parent's top-left corner and sets
// its anchored position and size.
class LayoutGroup : public Behaviour {
  public:
    void Fields(FieldVisitor& visitor) override;

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void Arrange(RectTransform& self);

  protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;
    // Positions (from the padded area's top-left, y downwards) and sizes of
    // the children, given the padded area's size.
    virtual void Compute(const std::vector<RectTransform*>& children, Vector2 area,
                         std::vector<Rect>& out) = 0;
};

// Shared by the horizontal and vertical groups: children in a row (axis 0) or
// a column (axis 1), `spacing` apart. A child keeps its own size unless the
// group controls that axis; forced expansion shares the spare room out, to the
// children's sizes when controlled and to their slots otherwise.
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
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;
    void ComputeAlong(int axis, const std::vector<RectTransform*>& children, Vector2 area,
                      std::vector<Rect>& out) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(HorizontalLayoutGroup)
  protected:
    void Compute(const std::vector<RectTransform*>& children, Vector2 area,
                 std::vector<Rect>& out) override {
        ComputeAlong(0, children, area, out);
    }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(VerticalLayoutGroup)
  protected:
    void Compute(const std::vector<RectTransform*>& children, Vector2 area,
                 std::vector<Rect>& out) override {
        ComputeAlong(1, children, area, out);
    }
};

enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Children in cells of one size, filled row by row (start axis horizontal)
// or column by column, from the upper-left; the block of cells is aligned in
// the padded area. Flexible fits as many columns as the width allows.
class GridLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(GridLayoutGroup)
  public:
    void Fields(FieldVisitor& visitor) override;

    Vector2 cellSize = {100, 100};
    Vector2 spacing = {0, 0};
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

  protected:
    void Compute(const std::vector<RectTransform*>& children, Vector2 area,
                 std::vector<Rect>& out) override;
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::GridAxis, {"Horizontal", 0}, {"Vertical", 1})
ENGINE_ENUM(engine::ui::GridConstraint, {"Flexible", 0}, {"FixedColumnCount", 1},
            {"FixedRowCount", 2})
