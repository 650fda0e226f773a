/*
 * Static helpers for the interface: two ask UiSystem what lies under a pointer or a screen point,
 * and the third duplicates an object beside its source under the same parent.
 */
#include "ui/UI.h"

#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace game {

bool UI::IsCursorOnUI(int pointerID) {
    using engine::ui::UiSystem;
    // -1 and 0 are treated as one primary pointer, so a caller may pass either; any other id is
    // checked exactly as given.
    if (pointerID == -1 || pointerID == 0) {
        if (UiSystem::IsPointerOverGameObject(-1) || UiSystem::IsPointerOverGameObject(0)) {
            return true;
        }
        // The first finger down need not carry id 0.
        return engine::Input::touchCount() > 0 &&
               UiSystem::IsPointerOverGameObject(engine::Input::GetTouch(0).fingerId);
    }
    return UiSystem::IsPointerOverGameObject(pointerID);
}

engine::GameObject* UI::GetHoveredUIElement(float x, float y) {
    return engine::ui::UiSystem::Raycast({x, y});
}

engine::GameObject* UI::Clone(engine::GameObject* source, const std::string& name,
                              const engine::Vector3& posOffset) {
    if (source == nullptr) {
        return nullptr;
    }
    engine::Transform* sourceT = source->transform();
    engine::GameObject* clone = engine::Instantiate(*source, sourceT->parent());
    if (clone == nullptr) {
        return nullptr;
    }
    // An empty name means the clone takes the source's own name.
    clone->SetName(name.empty() ? std::string(source->name()) : name);
    engine::Transform* cloneT = clone->transform();
    auto* sourceRect = dynamic_cast<engine::ui::RectTransform*>(sourceT);
    auto* cloneRect = dynamic_cast<engine::ui::RectTransform*>(cloneT);
    if (sourceRect != nullptr && cloneRect != nullptr) {
        // The anchored position is what a rectangle keeps; offsetting it works
        // whether or not the source has been laid out yet.
        engine::Vector2 anchored = sourceRect->anchoredPosition();
        // Only x and y of the offset count here; z is dropped. An anchored position of (10, 20)
        // with offset (5, -3, 7) gives (15, 17).
        cloneRect->SetAnchoredPosition({anchored.x + posOffset.x, anchored.y + posOffset.y});
    } else {
        cloneT->SetLocalPosition(sourceT->localPosition() + posOffset);
    }
    // The scale is set to one whatever the source's local scale was, so a scaled source yields an
    // unscaled clone.
    cloneT->SetLocalScale(engine::Vector3::one());
    return clone;
}

}  // namespace game
