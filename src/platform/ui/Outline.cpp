#include "platform/ui/Outline.h"

#include <cmath>

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Outline)

std::vector<Vector2> Outline::Offsets() const {
    // Corners alone leave thin horizontal and vertical strokes unrimmed at
    // their ends; the axis copies close those gaps.
    const float x = std::fabs(effectDistance.x);
    const float y = std::fabs(effectDistance.y);
    return {{x, y}, {x, -y}, {-x, y}, {-x, -y}, {x, 0}, {-x, 0}, {0, y}, {0, -y}};
}

}  // namespace engine::ui
