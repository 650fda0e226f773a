#pragma once

#include "combat/Unit.h"

namespace game {

// A tower: a unit on the towers' layer. Construction, upgrades, sales and the
// tower kinds build on this.
class UnitTower : public Unit {
    ENGINE_COMPONENT(UnitTower)
  public:
    void Awake() override;
};

}  // namespace game
