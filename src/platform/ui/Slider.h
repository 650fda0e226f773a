#pragma once

#include <functional>

#include "platform/core/Event.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue (whole numbers when asked), shown by
// a fill rectangle stretched from the start to the value and a handle placed
// at it. Pressing or dragging inside the slider's rectangle sets the value;
// onValueChanged runs when it changes.
class Slider : public Selectable {
    ENGINE_COMPONENT(Slider)
  public:
    Slider() = default;
    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Event<std::function<void(float)>> onValueChanged{"Slider.onValueChanged"};

    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as a fraction of the range, 0 to 1.
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

  private:
    float Clamp(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);

    float value_ = 0;
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2},
            {"TopToBottom", 3})
