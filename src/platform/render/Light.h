#pragma once

#include "platform/math/Color.h"
#include "platform/scene/GameObject.h"

namespace engine {

// The sun: a directional light shining along its object's forward axis. The
// renderer uses the first enabled one it finds (a scene has one sun).
class Light : public Behaviour {
    ENGINE_COMPONENT(Light)
  public:
    Color color = Color(1, 0.96f, 0.88f, 1);
    float intensity = 1;
    bool shadows = true;
    // How strongly shadowed ground darkens: 0 none, 1 down to ambient light.
    float shadowStrength = 0.8f;

    void Fields(FieldVisitor& visitor) override;

    static Light* main();
};

}  // namespace engine
