#pragma once

// Makes a muzzle flash flicker and jitter: while enabled, every 0.05 s of game
// clock it hops to a random spot around half a unit ahead of the muzzle and
// its renderer switches between shown and hidden.

#include "platform/scene/GameObject.h"

namespace game {

class Blink_MGMuzzle : public engine::Behaviour {
    ENGINE_COMPONENT(Blink_MGMuzzle)
  public:
    // Largest sideways, upward and forward jitter, in local units.
    float posOffset = 0.025f;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Routine BlinkRoutine();
    // The flash's mesh renderer, or else its line or trail renderer; nullptr
    // when it has none.
    engine::Behaviour* FlashRenderer() const;
};

}  // namespace game
