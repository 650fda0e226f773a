#include "battle/UnitTower.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UnitTower)

void UnitTower::Awake() {
    Unit::Awake();
    isTower = true;
}

}  // namespace game
