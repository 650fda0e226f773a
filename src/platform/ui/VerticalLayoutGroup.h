/*
 * Stacks children by passing axis 1 to the base class's ComputeAlong, which gets the children, the
 * area and the output list unchanged.
 */
#pragma once

#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine::ui {

// Children stacked top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(VerticalLayoutGroup)
  protected:
    void Compute(const std::vector<RectTransform*>& children, Vector2 area,
                 std::vector<Rect>& out) override {
        ComputeAlong(1, children, area, out);
    }
};

}  // namespace engine::ui
