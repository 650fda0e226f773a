#pragma once

#include <functional>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class ToggleGroup;

// An on/off control. A click flips it (in a group that does not allow
// switching off, a click on the one that is on changes nothing); the check
// mark graphic shows while on; onValueChanged runs when the state changes.
class Toggle : public Selectable {
    ENGINE_COMPONENT(Toggle)
  public:
    Toggle() = default;
    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    Event<std::function<void(bool)>> onValueChanged{"Toggle.onValueChanged"};

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEventData&) override;

  private:
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace engine::ui
