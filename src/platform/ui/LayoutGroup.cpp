/*
 * Gathers a rectangle's active, non-ignored children, lets the derived group compute a slot for
 * each inside the padded area, then writes the slots back as top-left anchors, size and anchored
 * position. Slots are matched to children by index, so Compute must append one Rect per child in
 * the same order.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/LayoutElement.h"

namespace engine::ui {

void LayoutGroup::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("padding", padding);
    visitor.Field("childAlignment", childAlignment);
}

void LayoutGroup::Arrange(RectTransform& self) {
    std::vector<RectTransform*>& children = arranged_;
    children.clear();
    for (Transform* child : self.children()) {
        if (child->gameObject()->activeSelf()) {
            auto* rt = dynamic_cast<RectTransform*>(child);
            if (rt != nullptr && !LayoutElement::IsIgnored(*rt)) {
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
    std::vector<Rect>& placed = placed_;
    placed.clear();
    Compute(children, area, placed);
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& child = *children[i];
        const Rect& r = placed[i];
        child.anchorMin = child.anchorMax = {0, 1};
        child.SetSizeDelta({r.width, r.height});
        float x = static_cast<float>(padding.left) + r.x + child.pivot.x * r.width;
        // Slots measure y downwards but anchored positions measure it upwards, hence the negation
        // below: top padding 10, r.y 0, height 40 and pivot.y 0.5 give y = 30, so the pivot goes
        // to -30.
        float y = static_cast<float>(padding.top) + r.y + (1 - child.pivot.y) * r.height;
        child.SetAnchoredPosition({x, -y});
    }
}

}  // namespace engine::ui
