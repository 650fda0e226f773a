#pragma once

// Small enums shared by the interface widgets, with their content names.

#include "platform/core/FieldVisitor.h"

namespace engine::ui {

// Where content sits inside a rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Horizontal fraction (0 left, 0.5 centre, 1 right) of an anchor.
inline float AnchorX(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
// Vertical fraction measured downwards from the top (0 top, 1 bottom).
inline float AnchorDown(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
            {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6},
            {"LowerCenter", 7}, {"LowerRight", 8})
