#include "ui/UIItemCallback.h"

#include "platform/scene/GameObject.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIItemCallback)

// A callback may clone or destroy items (a build button rebuilding its row), so
// each one is copied before it is called and the object is read once.

void UIItemCallback::OnPointerEnter(const engine::ui::PointerEventData&) {
    if (ItemCallback callback = enterCallback) {
        callback(gameObject());
    }
}

void UIItemCallback::OnPointerExit(const engine::ui::PointerEventData&) {
    if (ItemCallback callback = exitCallback) {
        callback(gameObject());
    }
}

void UIItemCallback::OnPointerDown(const engine::ui::PointerEventData& data) {
    if (PointerCallback callback = downCallback) {
        callback(gameObject(), data.pointerId);
    }
}

void UIItemCallback::OnPointerUp(const engine::ui::PointerEventData& data) {
    if (PointerCallback callback = upCallback) {
        callback(gameObject(), data.pointerId);
    }
}

}  // namespace game
