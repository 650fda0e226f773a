/*
 * Turns a pointer click or a Press call into onClick, raised only while active and interactable.
 */
#include "platform/ui/Button.h"

#include "platform/scene/GameObject.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Button)

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) {
        onClick.Raise();
    }
}

}  // namespace engine::ui
