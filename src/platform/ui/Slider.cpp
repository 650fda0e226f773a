/*
 * Keeps a value within its range and mirrors it into the anchors of the fill and handle
 * rectangles. The public setters, and pointer input by way of SetNormalizedValue, end in Set,
 * which clamps, ignores unchanged values, updates the visuals and then notifies if asked. Only
 * anchors are written, so the rectangles themselves follow at the next layout.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Slider)

void Slider::Fields(FieldVisitor& visitor) {
    Selectable::Fields(visitor);
    visitor.Field("fillRect", fillRect);
    visitor.Field("handleRect", handleRect);
    visitor.Field("direction", direction);
    visitor.Field("minValue", minValue);
    visitor.Field("maxValue", maxValue);
    visitor.Field("wholeNumbers", wholeNumbers);
    visitor.Field("value", value_);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // A value read through Fields has not passed through Set, so it is clamped here, without
    // raising onValueChanged.
    value_ = Clamp(value_);
    UpdateVisuals();
}

float Slider::Clamp(float value) const {
    // std::clamp requires lo <= hi, so a range given in reverse is sorted first.
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    value = std::clamp(value, lo, hi);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::Set(float value, bool notify) {
    float clamped = Clamp(value);
    // Compared after clamping, so dragging further past the end of the range raises nothing new.
    if (clamped == value_) {
        return;
    }
    // Stored and shown before the event, so a handler that reads the slider sees the new value.
    value_ = clamped;
    UpdateVisuals();
    if (notify) {
        onValueChanged.Raise(value_);
    }
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) {
        return 0;
    }
    // Also works for a reversed range: minValue 10, maxValue 0 and value 7 give -3 / -10 = 0.3.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool reverse =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0
                                                                                               : 1;
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo{0, 0};
        Vector2 hi{1, 1};
        if (reverse) {
            // Reversed directions fill from the far edge: at 0.3 the fill spans 0.7 to 1, and the
            // handle below sits at 0.7.
            lo[axis] = 1 - n;
        } else {
            hi[axis] = n;
        }
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        float at = reverse ? 1 - n : n;
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (rt == nullptr || !IsInteractable()) {
        return;
    }
    Rect r = rt->worldRect();
    int axis =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0
                                                                                               : 1;
    float length = axis == 0 ? r.width : r.height;
    if (length <= 0) {
        return;
    }
    // A press at x 150 on a rectangle starting at 100 and 200 wide gives 0.25, or 0.75 when
    // reversed. A drag outside the rectangle leaves the range 0 to 1 and is clamped in
    // SetNormalizedValue.
    float t = ((axis == 0 ? screen.x - r.x : screen.y - r.y)) / length;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) {
        t = 1 - t;
    }
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
    SetFromPointer(data.position);
}

}  // namespace engine::ui
