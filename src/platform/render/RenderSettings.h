#pragma once

#include "platform/math/Color.h"
#include "platform/scene/GameObject.h"

namespace engine {

// The scene's ambient light, fog and shadow reach. A scene carries at most
// one (the first enabled one counts); without one the defaults below apply.
class RenderSettings : public Behaviour {
    ENGINE_COMPONENT(RenderSettings)
  public:
    Color ambientLight = Color(0.42f, 0.45f, 0.52f, 1);
    bool fog = true;
    Color fogColor = Color(0.66f, 0.76f, 0.86f, 1);
    // Linear fog: none nearer than fogStart, full at fogEnd (world units from the camera).
    float fogStart = 40;
    float fogEnd = 140;
    // Shadows fall within this distance of the point the camera looks at.
    float shadowDistance = 40;

    void Fields(FieldVisitor& visitor) override;

    // The scene's settings, or Defaults() when it has none.
    static const RenderSettings& Current();
    // A default-made instance, in no scene.
    static const RenderSettings& Defaults();
};

}  // namespace engine
