/*
 * Holds what drawable elements share: their saved fields, their rectangle and their final colour.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"

namespace engine::ui {

void Graphic::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("color", color);
    visitor.Field("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

std::uint32_t Graphic::DrawColor(float alpha) const {
    Color c = color * tint_;
    // Only alpha takes the group factor: 0.8 under a group product of 0.5 draws at 0.4.
    c.a *= alpha;
    return PackColor(c);
}

}  // namespace engine::ui
