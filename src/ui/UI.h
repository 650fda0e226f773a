#pragma once

#include <string>

#include "platform/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace game {

// Small interface queries and the one way the battle screen copies items.
class UI {
  public:
    UI() = delete;

    // Whether the pointer is over an interface element that takes pointer
    // input. -1 and 0 both mean the mouse or the first finger, so that mouse
    // and touch code can ask the same question; other ids are finger ids.
    static bool IsCursorOnUI(int pointerID = -1);

    // The topmost interface element under the screen point (pixels from the
    // bottom-left), or nullptr.
    static engine::GameObject* GetHoveredUIElement(float x, float y);

    // A copy of the object under the same parent, named `name` (the source's
    // name when empty), at the source's local position plus the offset and at
    // local scale 1. nullptr for no source.
    static engine::GameObject* Clone(engine::GameObject* source, const std::string& name = "",
                                     const engine::Vector3& posOffset = engine::Vector3::zero());
};

}  // namespace game
