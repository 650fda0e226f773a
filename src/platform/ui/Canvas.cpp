/*
 * Registers a canvas with UiSystem on enable, unregisters it on disable, and looks up the
 * hierarchy for an enclosing canvas.
 */
#include "platform/ui/Canvas.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Canvas)

void Canvas::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("sortingOrder", sortingOrder);
}

void Canvas::OnEnable() {
    UiSystem::RegisterCanvas(*this);
}

void Canvas::OnDisable() {
    UiSystem::UnregisterCanvas(*this);
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent: from its own transform the walk would find this very canvas and return
    // false.
    for (Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        if (t->gameObject()->GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

}  // namespace engine::ui
