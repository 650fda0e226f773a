#pragma once

#include "platform/scene/GameObject.h"

namespace engine {

// An image effect on a camera: while enabled, the camera's picture is blurred
// before the interface is drawn over it. blurSize runs from 0 (sharp) to 2
// (strong); values outside are clamped when drawing.
class BlurEffect : public Behaviour {
    ENGINE_COMPONENT(BlurEffect)
  public:
    float blurSize = 1;
    // Blur passes (each a horizontal and a vertical one), 1 to 4.
    int blurIterations = 2;

    void Fields(FieldVisitor& visitor) override;
};

}  // namespace engine
