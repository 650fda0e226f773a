/*
 * Supplies one copy offset, effectDistance itself; Offsets is virtual so that a derived effect can
 * return up to eight.
 */
#include "platform/ui/Shadow.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Shadow)

void Shadow::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("effectColor", effectColor);
    visitor.Field("effectDistance", effectDistance);
}

EffectOffsets Shadow::Offsets() const {
    EffectOffsets offsets;
    offsets.at[0] = effectDistance;
    offsets.count = 1;
    return offsets;
}

}  // namespace engine::ui
