/*
 * Tracks enabled toggles and enforces their exclusivity. A toggle that turns on calls
 * NotifyToggleOn, which calls SetIsOn(false) on the others; each of those consults ActiveToggles
 * and allowSwitchOff before it gives way.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/Toggle.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(ToggleGroup)

void ToggleGroup::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("allowSwitchOff", allowSwitchOff);
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    // Removing first keeps a toggle from being listed twice, which would break the count of one
    // that Toggle::Set tests for.
    UnregisterToggle(toggle);
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // References that no longer resolve are dropped in the same pass.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; }),
                   toggles_.end());
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& t : toggles_) {
        if (t && t->isOn()) {
            on.push_back(t.get());
        }
    }
    return on;
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
    for (Toggle* other : ActiveToggles()) {
        if (other != &toggle) {
            other->SetIsOn(false);
        }
    }
}

void ToggleGroup::SetAllTogglesOff() {
    bool previous = allowSwitchOff;
    // Lifted for the loop, since otherwise the last toggle left on would refuse to switch off.
    allowSwitchOff = true;
    for (Toggle* t : ActiveToggles()) {
        t->SetIsOn(false);
    }
    allowSwitchOff = previous;
}

}  // namespace engine::ui
