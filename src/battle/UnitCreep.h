#pragma once

#include "combat/Unit.h"

namespace game {

// A creep: a unit that walks to the goal and costs life when it gets there.
// Path following, rewards and spawning build on this.
class UnitCreep : public Unit {
    ENGINE_COMPONENT(UnitCreep)
  public:
    int lifeCost = 1;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
};

}  // namespace game
