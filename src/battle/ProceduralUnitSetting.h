#pragma once

#include "battle/ProceduralVariable.h"
#include "platform/scene/GameObject.h"

namespace game {

class UnitCreep;

// One creep kind the wave generator may use, with its growing numbers.
class ProceduralUnitSetting {
  public:
    engine::Ref<engine::GameObject> unit;
    engine::Ref<UnitCreep> unitC;
    bool enabled = true;
    int minWave = 0;
    ProceduralVariable HP{1, 50};
    ProceduralVariable shield{0, 25};
    ProceduralVariable speed{1, 6};
    ProceduralVariable interval{1, 6};

    void Fields(engine::FieldVisitor& v);
};

}  // namespace game
