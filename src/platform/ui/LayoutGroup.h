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

// Places the active children of its rectangle (except those whose
// LayoutElement asks to be ignored). The layout pass calls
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
    // Positions (from the padded area's top-left, y downwards) and sizes of
    // the children, given the padded area's size.
    virtual void Compute(const std::vector<RectTransform*>& children, Vector2 area,
                         std::vector<Rect>& out) = 0;

  private:
    // Working lists of the last Arrange, kept so that laying out every frame
    // allocates nothing; they hold no state between layouts.
    std::vector<RectTransform*> arranged_;
    std::vector<Rect> placed_;
};

}  // namespace engine::ui
