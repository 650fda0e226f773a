#pragma once

#include <optional>
#include <vector>

#include "battle/ProceduralUnitSetting.h"
#include "battle/ProceduralVariable.h"
#include "battle/Wave.h"

namespace game {

class PathTD;

// Makes the waves of an endless level (or replaces a level's listed waves)
// from growing numbers.
class WaveGenerator {
  public:
    bool similarSubWave = false;
    float waveSpacingTimeMin = 5;
    float waveSpacingTimeMax = 5;
    ProceduralVariable subWaveCount{1, 4};
    ProceduralVariable unitCount{5, 50};
    std::vector<engine::Ref<PathTD>> pathList;
    bool utiliseAllPath = true;
    std::vector<ProceduralVariable> rscSettingList;
    std::vector<ProceduralUnitSetting> unitSettingList;

    void Fields(engine::FieldVisitor& v);
    void Init();
    void CheckPathList();
    // No wave (and a log line) when there is no path at all.
    std::optional<Wave> Generate(int waveID);
    SubWave GenerateSubWave(int waveNumber, int subWaveID,
                            const std::vector<const ProceduralUnitSetting*>& available);
};

}  // namespace game
