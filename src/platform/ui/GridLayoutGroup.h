#pragma once

#include <vector>

#include "platform/ui/LayoutGroup.h"

namespace engine::ui {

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
