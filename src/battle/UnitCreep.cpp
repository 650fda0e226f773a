#include "battle/UnitCreep.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UnitCreep)

void UnitCreep::Fields(engine::FieldVisitor& v) {
    Unit::Fields(v);
    v.Field("lifeCost", lifeCost);
}

void UnitCreep::Awake() {
    Unit::Awake();
    isCreep = true;
}

}  // namespace game
