#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"

namespace engine::ui {

class RectTransform;

// The root of an interface drawn over the screen. Canvases draw in ascending
// sortingOrder (ties in the order they were enabled), so a mask layer, the
// dialogs and the tips can be stacked. The canvas's rectangle covers the
// screen in units of its scale factor (from a CanvasScaler on the same object).
// A canvas below another canvas is laid out and drawn as part of it.
class Canvas : public Behaviour {
    ENGINE_COMPONENT(Canvas)
  public:
    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

    int sortingOrder = 0;

    // Screen pixels per canvas unit, as of the last layout.
    float scaleFactor() const { return scaleFactor_; }
    RectTransform* rectTransform() const;
    // True when no ancestor carries a canvas.
    bool isRootCanvas() const;

  private:
    friend class UiSystem;
    float scaleFactor_ = 1.0f;
    std::uint64_t enableOrder_ = 0;
};

}  // namespace engine::ui
