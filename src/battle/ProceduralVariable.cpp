#include "battle/ProceduralVariable.h"

#include <algorithm>

#include "platform/core/Random.h"

namespace game {

void ProceduralVariable::Fields(engine::FieldVisitor& v) {
    v.Field("startValue", startValue);
    v.Field("incMultiplier", incMultiplier);
    v.Field("devMultiplier", devMultiplier);
    v.Field("minValue", minValue);
    v.Field("maxValue", maxValue);
}

float ProceduralVariable::GetValueAtWave(int waveID) const {
    // One draw per call, even with no deviation, so that the generator's
    // sequence of draws does not depend on the settings' values.
    const float deviation = engine::Random::Range(-devMultiplier, devMultiplier);
    const float value = (startValue + incMultiplier * static_cast<float>(waveID)) * (1 + deviation);
    // Written without std::clamp: content may give a minimum above the maximum,
    // and then the maximum wins, as it would for a lower then upper bound.
    return std::min(std::max(value, minValue), maxValue);
}

}  // namespace game
