#pragma once

#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine::ui {

// Children side by side, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(HorizontalLayoutGroup)
  protected:
    void Compute(const std::vector<RectTransform*>& children, Vector2 area,
                 std::vector<Rect>& out) override {
        ComputeAlong(0, children, area, out);
    }
};

}  // namespace engine::ui
