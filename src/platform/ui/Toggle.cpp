/*
 * Holds an on/off state and keeps its check mark, its group and its listeners in step with it.
 * Clicks and both setters go through Set, which may refuse the change, then stores it, updates the
 * mark, tells the group and finally raises the event. Group membership lasts from OnEnable to
 * OnDisable.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/ToggleGroup.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Toggle)

void Toggle::Fields(FieldVisitor& visitor) {
    Selectable::Fields(visitor);
    visitor.Field("isOn", isOn_);
    visitor.Field("graphic", graphic);
    visitor.Field("group", group);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.get()) {
        g->RegisterToggle(*this);
        if (isOn_) {
            g->NotifyToggleOn(*this);
        }
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group.get()) {
        g->UnregisterToggle(*this);
    }
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

// Silences this toggle's event only; group members switched off as a result still raise theirs.
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) {
        return;
    }
    ToggleGroup* g = group.get();
    if (!on && g != nullptr && !g->allowSwitchOff && isActiveAndEnabled()) {
        // The last one on in such a group stays on.
        std::vector<Toggle*> activeToggles = g->ActiveToggles();
        if (activeToggles.size() == 1 && activeToggles.front() == this) {
            return;
        }
    }
    // Stored before the group is told: with A on and B turning on, ActiveToggles then holds both,
    // so A is not the last one on and may switch off.
    isOn_ = on;
    ShowGraphic();
    if (on && g != nullptr && isActiveAndEnabled()) {
        g->NotifyToggleOn(*this);
    }
    if (notify) {
        onValueChanged.Raise(isOn_);
    }
}

void Toggle::ShowGraphic() {
    if (Graphic* mark = graphic.get()) {
        mark->SetTint(isOn_ ? Color::white() : Color::clear());
    }
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) {
        SetIsOn(!isOn_);
    }
}

}  // namespace engine::ui
