#pragma once

#include "platform/math/Vector2.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// What a pointer event carries. Pointer ids: -1 the mouse, otherwise the
// finger id of a touch.
struct PointerEventData {
    int pointerId = -1;
    Vector2 position = {0, 0};       // screen pixels, origin bottom-left
    Vector2 delta = {0, 0};          // movement since the previous frame
    Vector2 pressPosition = {0, 0};  // where the press began
};

// Implemented by components that take pointer input (alongside Behaviour).
// The event system delivers each event to the first object, from the element
// under the pointer up through its ancestors, that has an enabled handler,
// and there to every handler component it carries.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // A press and release on the same element.
    virtual void OnPointerClick(const PointerEventData&) {}
    // The pointer moved while pressed on this element.
    virtual void OnDrag(const PointerEventData&) {}
};

}  // namespace engine::ui
