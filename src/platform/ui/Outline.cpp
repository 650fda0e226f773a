#include "platform/ui/Outline.h"

#include <cmath>

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Outline)

EffectOffsets Outline::Offsets() const {
    // Corners alone leave thin horizontal and vertical strokes unrimmed at
    // their ends; the axis copies close those gaps.
    const float x = std::fabs(effectDistance.x);
    const float y = std::fabs(effectDistance.y);
    EffectOffsets offsets;
    offsets.at = {Vector2{x, y}, Vector2{x, -y}, Vector2{-x, y}, Vector2{-x, -y},
                  Vector2{x, 0}, Vector2{-x, 0}, Vector2{0, y},  Vector2{0, -y}};
    offsets.count = 8;
    return offsets;
}

}  // namespace engine::ui
