/*
 * Places children in equal cells, filling row by row or column by column. Compute first settles
 * the numbers of columns and rows, then aligns the block of used cells within the area, and last
 * appends one rectangle per child, in child order.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(GridLayoutGroup)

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
        // Rounds up: seven children in three columns need three rows.
        rows = (count + columns - 1) / columns;
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = fixed;
        columns = (count + rows - 1) / rows;
    } else {
        float step = cellSize.x + spacing.x;
        // n cells have n - 1 gaps, so one spacing is added first: width 320 with cells of 100 and
        // spacing 10 gives 330 / 110 = 3. The small addend keeps an exact fit from rounding down
        // to 2.
        columns = step > 0 ? static_cast<int>(std::floor((area.x + spacing.x) / step + 0.001f)) : 1;
        columns = std::clamp(columns, 1, std::max(1, count));
        rows = (count + columns - 1) / columns;
    }
    // Replaces the width-based counts, as a vertical flexible grid fits rows to the height
    // instead.
    if (startAxis == GridAxis::Vertical && constraint == GridConstraint::Flexible) {
        float step = cellSize.y + spacing.y;
        rows = step > 0 ? static_cast<int>(std::floor((area.y + spacing.y) / step + 0.001f)) : 1;
        rows = std::clamp(rows, 1, std::max(1, count));
        columns = (count + rows - 1) / rows;
    }
    // Only used cells count for alignment, so two children under a fixed five columns align as a
    // block of two.
    int usedColumns = std::min(columns, count);
    int usedRows = std::min(rows, count);
    float blockW = static_cast<float>(usedColumns) * cellSize.x +
                   static_cast<float>(usedColumns - 1) * spacing.x;
    float blockH =
        static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y;
    float startX = (area.x - blockW) * AnchorX(childAlignment);
    float startY = (area.y - blockH) * AnchorDown(childAlignment);
    for (int i = 0; i < count; ++i) {
        // With three columns, child 5 lands in column 2, row 1; filling vertically with three
        // rows, in column 1, row 2.
        int column = startAxis == GridAxis::Horizontal ? i % columns : i / rows;
        int row = startAxis == GridAxis::Horizontal ? i / columns : i % rows;
        out.push_back({startX + static_cast<float>(column) * (cellSize.x + spacing.x),
                       startY + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x,
                       cellSize.y});
    }
}

}  // namespace engine::ui
