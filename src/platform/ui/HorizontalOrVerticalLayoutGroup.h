#pragma once

#include <vector>

#include "platform/ui/LayoutGroup.h"

namespace engine::ui {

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

}  // namespace engine::ui

// The two concrete groups come with their base (see LayoutGroup.h).
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"
