#pragma once

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"

namespace engine::ui {

class Toggle;

// Keeps at most one of its toggles on; with allowSwitchOff off, one stays on.
class ToggleGroup : public Behaviour {
    ENGINE_COMPONENT(ToggleGroup)
  public:
    ToggleGroup() = default;
    void Fields(FieldVisitor& visitor) override;

    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff();

    // Toggles join while enabled.
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    // A member turned on: every other member turns off.
    void NotifyToggleOn(Toggle& toggle);

  private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
