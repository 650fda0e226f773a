/*
 * Hands the engine's field visitor each setting of a sub-wave under a string key, so these keys
 * must keep matching the content's names.
 */
#include "battle/SubWave.h"

#include "battle/PathTD.h"
#include "battle/UnitCreep.h"

namespace game {

void SubWave::Fields(engine::FieldVisitor& v) {
    v.Field("unit", unit);
    v.Field("unitC", unitC);
    v.Field("count", count);
    v.Field("interval", interval);
    v.Field("delay", delay);
    v.Field("path", path);
    v.Field("overrideHP", overrideHP);
    v.Field("overrideShield", overrideShield);
    v.Field("overrideMoveSpd", overrideMoveSpd);
}

}  // namespace game
