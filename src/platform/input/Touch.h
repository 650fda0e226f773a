#pragma once

#include "platform/math/Vector2.h"

namespace engine {

// Where a touch is in its life, as seen in one frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in the current frame. Positions are screen pixels
// with the origin at the bottom-left and y up.
struct Touch {
    int fingerId = 0;
    Vector2 position = Vector2{0.0f, 0.0f};
    // Movement since the previous frame; zero in the frame the touch began.
    Vector2 deltaPosition = Vector2{0.0f, 0.0f};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
