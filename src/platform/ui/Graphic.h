#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawBuilder.h"

namespace engine::ui {

// Something an interface element draws inside its rectangle. Only active,
// enabled graphics are drawn and take pointer input (when raycastTarget).
class Graphic : public Behaviour {
  public:
    void Fields(FieldVisitor& visitor) override;

    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

    // A run-time colour multiplier on top of `color`: buttons tint their
    // graphic by state, toggles fade their check mark. Not saved; a copy
    // starts untinted.
    const Color& tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }

    // Appends this graphic's quads; `alpha` is the product of the enclosing
    // groups' alphas.
    virtual void Populate(UiDrawBuilder& builder, float alpha) = 0;

  protected:
    Graphic() = default;
    // The colour to draw with: colour × tint × group alpha, packed.
    std::uint32_t DrawColor(float alpha) const;

  private:
    Color tint_ = Color::white();
};

}  // namespace engine::ui
