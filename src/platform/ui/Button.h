#pragma once

#include <functional>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

// A control that runs its click listeners when clicked while interactable.
// Listeners are added from code; a clone starts with none.
class Button : public Selectable {
    ENGINE_COMPONENT(Button)
  public:
    Event<std::function<void()>> onClick{"Button.onClick"};

    void OnPointerClick(const PointerEventData&) override;
    // Clicks from code, under the same rule.
    void Press();
};

}  // namespace engine::ui
