#pragma once

#include <functional>

#include "platform/core/Event.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"
#include "platform/ui/PointerHandler.h"

namespace engine::ui {

// Pointer events of an element as events code can subscribe to: the simple
// way to react to enter, exit, down, up and click without a new component.
class PointerEvents : public Behaviour, public PointerHandler {
    ENGINE_COMPONENT(PointerEvents)
  public:
    using Handler = std::function<void(const PointerEventData&)>;
    Event<Handler> onEnter{"PointerEvents.onEnter"};
    Event<Handler> onExit{"PointerEvents.onExit"};
    Event<Handler> onDown{"PointerEvents.onDown"};
    Event<Handler> onUp{"PointerEvents.onUp"};
    Event<Handler> onClick{"PointerEvents.onClick"};

    void OnPointerEnter(const PointerEventData& data) override { onEnter.Raise(data); }
    void OnPointerExit(const PointerEventData& data) override { onExit.Raise(data); }
    void OnPointerDown(const PointerEventData& data) override { onDown.Raise(data); }
    void OnPointerUp(const PointerEventData& data) override { onUp.Raise(data); }
    void OnPointerClick(const PointerEventData& data) override { onClick.Raise(data); }
};

}  // namespace engine::ui
