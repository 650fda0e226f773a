/*
 * Holds one wave: its sub-waves, its timing, the gains for clearing it and the counters of its
 * progress. Only the settings pass through Fields; the run-time members don't.
 */
#pragma once

#include <vector>

#include "battle/SubWave.h"

namespace game {

class Wave {
  public:
    int waveID = -1;
    std::vector<SubWave> subWaveList = std::vector<SubWave>(1);
    int lifeGain = 0;
    int energyGain = 0;
    int scoreGain = 100;
    std::vector<int> rscGainList;
    float duration = 10;

    // Run time.
    int activeUnitCount = 0;
    bool spawned = false;
    bool cleared = false;
    int subWaveSpawnedCount = 0;

    void Fields(engine::FieldVisitor& v);
    float CalculateSpawnDuration() const;
    Wave Clone() const;
};

}  // namespace game
