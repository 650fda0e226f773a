#pragma once

#include "platform/core/FieldVisitor.h"

namespace game {

// A number of the wave generator that grows with the wave number, with a
// random deviation, kept within bounds.
class ProceduralVariable {
  public:
    float startValue = 5;
    float incMultiplier = 1;
    float devMultiplier = 0.2f;
    float minValue = 1;
    float maxValue = 50;

    ProceduralVariable() = default;
    ProceduralVariable(float start, float max) : startValue(start), maxValue(max) {}

    void Fields(engine::FieldVisitor& v);
    float GetValueAtWave(int waveID) const;
};

}  // namespace game
