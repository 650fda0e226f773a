/*
 * Counts the pointers over and pressed on a control and turns the counts, together with
 * interactability, into one tint for the target graphic. Pointer callbacks change the counts and
 * tint at once, while LateUpdate tints again every frame to catch changes made elsewhere.
 * Disabling clears the counts and sets the tint back to white.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace engine::ui {

void Selectable::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("interactable", interactable);
    visitor.Field("transition", transition);
    visitor.Field("colors", colors);
    visitor.Field("targetGraphic", targetGraphic);
}

void Selectable::OnEnable() {
    ApplyTint();
}

void Selectable::OnDisable() {
    // The matching exit or up may not arrive while disabled, so the counts restart from zero;
    // otherwise the control could come back looking pressed.
    hovered_ = 0;
    pressed_ = 0;
    if (Graphic* g = targetGraphic.get()) {
        g->SetTint(Color::white());
    }
}

void Selectable::LateUpdate() {
    // Interactable may change from code or through a group at any time.
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    if (!interactable) {
        return false;
    }
    // Asked by every control every frame: the components are read in place.
    for (Transform* t = transform(); t != nullptr; t = t->parent()) {
        const GameObject& object = *t->gameObject();
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            Component* component = object.GetComponentAt(i);
            auto* group =
                component->IsDestroyed() ? nullptr : dynamic_cast<CanvasGroup*>(component);
            if (group == nullptr || !group->enabled()) {
                continue;
            }
            if (!group->interactable) {
                return false;
            }
            // Checked after the group's own flag, so a group that ignores its parents can still
            // switch the control off itself.
            if (group->ignoreParentGroups) {
                return true;
            }
        }
    }
    return true;
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (g == nullptr || transition != Transition::ColorTint) {
        return;
    }
    // The order sets the priority: disabled beats pressed, and pressed beats hovered, since both
    // counts can be above zero together.
    if (!IsInteractable()) {
        g->SetTint(colors.disabledColor);
    } else if (pressed_ > 0) {
        g->SetTint(colors.pressedColor);
    } else if (hovered_ > 0) {
        g->SetTint(colors.highlightedColor);
    } else {
        g->SetTint(colors.normalColor);
    }
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    ++hovered_;
    ApplyTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    // An exit can follow a reset in OnDisable, so the count stops at zero.
    hovered_ = hovered_ > 0 ? hovered_ - 1 : 0;
    ApplyTint();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    ++pressed_;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = pressed_ > 0 ? pressed_ - 1 : 0;
    ApplyTint();
}

}  // namespace engine::ui
