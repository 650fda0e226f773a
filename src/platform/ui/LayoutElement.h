#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"

namespace engine::ui {

class RectTransform;

// What a layout group may give one child along an axis, in canvas units: at
// least `min`, `preferred` when there is room, and a `flexible` share (a
// weight) of whatever room is left after every child has its preferred size.
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

// Sets the sizes a layout group reads for its object, or keeps the object out
// of the layout. A value below 0 leaves that size to the object itself: a
// Text asks for its measured text, anything else for nothing (0).
class LayoutElement : public Behaviour {
    ENGINE_COMPONENT(LayoutElement)
  public:
    void Fields(FieldVisitor& visitor) override;

    // The group neither places nor sizes this object, and leaves it no room.
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;

    // The sizes of `child` along axis 0 (width) or 1 (height), from its
    // enabled LayoutElement over its enabled Text. `width` is the width the
    // child is given, which a wrapping text's height depends on.
    static LayoutSizes SizesOf(const RectTransform& child, int axis, float width);
    // The child has an enabled LayoutElement that asks to be left out.
    static bool IsIgnored(const RectTransform& child);
};

}  // namespace engine::ui
