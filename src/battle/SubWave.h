#pragma once

#include "platform/scene/GameObject.h"

namespace game {

class PathTD;
class UnitCreep;

// Creeps of one template on one path, one after another.
class SubWave {
  public:
    engine::Ref<engine::GameObject> unit;
    engine::Ref<UnitCreep> unitC;
    int count = 1;
    float interval = 1;
    float delay = 0;
    engine::Ref<PathTD> path;
    // A value <= 0 keeps the template's own.
    float overrideHP = -1;
    float overrideShield = -1;
    float overrideMoveSpd = -1;

    void Fields(engine::FieldVisitor& v);
    SubWave Clone() const { return *this; }
};

}  // namespace game
