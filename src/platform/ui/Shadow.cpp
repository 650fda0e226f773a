#include "platform/ui/Shadow.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Shadow)

void Shadow::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("effectColor", effectColor);
    visitor.Field("effectDistance", effectDistance);
}

std::vector<Vector2> Shadow::Offsets() const {
    return {effectDistance};
}

}  // namespace engine::ui
