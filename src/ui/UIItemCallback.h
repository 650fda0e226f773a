#pragma once

#include <functional>

#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"
#include "platform/ui/PointerHandler.h"

namespace engine {
class GameObject;
}

namespace game {

// Pointer callbacks of one interface item, set from code. Each is optional
// and receives the item's object; down and up also receive the pointer id
// (-1 the mouse, else the finger id). Callbacks are not content: a clone of
// the item starts with none and is given its own.
class UIItemCallback : public engine::Behaviour, public engine::ui::PointerHandler {
    ENGINE_COMPONENT(UIItemCallback)
  public:
    using ItemCallback = std::function<void(engine::GameObject* item)>;
    using PointerCallback = std::function<void(engine::GameObject* item, int pointerID)>;

    void SetEnterCallback(ItemCallback callback) { enterCallback = std::move(callback); }
    void SetExitCallback(ItemCallback callback) { exitCallback = std::move(callback); }
    void SetDownCallback(PointerCallback callback) { downCallback = std::move(callback); }
    void SetUpCallback(PointerCallback callback) { upCallback = std::move(callback); }

    void OnPointerEnter(const engine::ui::PointerEventData& data) override;
    void OnPointerExit(const engine::ui::PointerEventData& data) override;
    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;

  private:
    ItemCallback enterCallback;
    ItemCallback exitCallback;
    PointerCallback downCallback;
    PointerCallback upCallback;
};

}  // namespace game
