#pragma once

// Fades a beam's line out over about a quarter of a second of physics steps
// and scrolls its texture along the beam while it shows. Sits on the object
// of the beam's line renderer.

#include "platform/math/Vector2.h"
#include "platform/scene/GameObject.h"

namespace game {

class LaserFade : public engine::Behaviour {
    ENGINE_COMPONENT(LaserFade)
  public:
    // Texture units per second the beam's texture scrolls by.
    engine::Vector2 uvAnimationRate = engine::Vector2(1, 0);
    // How far the texture has scrolled so far (run time, kept across firings).
    engine::Vector2 uvOffset = engine::Vector2(0, 0);

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    engine::Routine FadeRoutine();
    void SetAlpha(float alpha);
};

}  // namespace game
