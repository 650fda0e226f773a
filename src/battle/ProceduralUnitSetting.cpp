/*
 * Passes each setting of one creep kind to the field visitor under its member's name, in the order
 * shown.
 */
#include "battle/ProceduralUnitSetting.h"

#include "battle/UnitCreep.h"

namespace game {

void ProceduralUnitSetting::Fields(engine::FieldVisitor& v) {
    v.Field("unit", unit);
    v.Field("unitC", unitC);
    v.Field("enabled", enabled);
    v.Field("minWave", minWave);
    v.Field("HP", HP);
    v.Field("shield", shield);
    v.Field("speed", speed);
    v.Field("interval", interval);
}

}  // namespace game
