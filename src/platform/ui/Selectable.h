#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace engine::ui {

// The tints a control gives its target graphic in each state.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor = {0.96f, 0.96f, 0.96f, 1};
    Color pressedColor = {0.78f, 0.78f, 0.78f, 1};
    Color disabledColor = {0.78f, 0.78f, 0.78f, 0.5f};
    void Fields(FieldVisitor& visitor) {
        visitor.Field("normalColor", normalColor);
        visitor.Field("highlightedColor", highlightedColor);
        visitor.Field("pressedColor", pressedColor);
        visitor.Field("disabledColor", disabledColor);
    }
};

enum class Transition { None, ColorTint };

// Base of the controls: hover and press state from the pointer, an
// interactable switch (also off when an enclosing group is not interactable)
// and an instant colour tint of the target graphic for the state.
class Selectable : public Behaviour, public PointerHandler {
  public:
    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    // Own switch and every enclosing group's (up to one that ignores its parents).
    bool IsInteractable() const;
    bool isPointerInside() const { return hovered_ > 0; }
    bool isPointerDown() const { return pressed_ > 0; }

    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;

    // Keyboard focus given and taken by the event system.
    virtual void OnSelect() {}
    virtual void OnDeselect() {}

  protected:
    Selectable() = default;
    void ApplyTint();

  private:
    int hovered_ = 0;  // pointers over the control
    int pressed_ = 0;  // pointers pressed on it
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::Transition, {"None", 0}, {"ColorTint", 1})
