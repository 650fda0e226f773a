/*
 * Builds waves from settings that vary with the wave number. Init must run first, as it fits the
 * resource settings to the resource count and drops null paths. Generate then fixes the totals,
 * creates the sub-waves, gives them paths and creeps, and derives the duration from the result;
 * each of these steps reads what the one before it filled in.
 */
#include "battle/WaveGenerator.h"

#include <algorithm>

#include "battle/PathTD.h"
#include "battle/ResourceManager.h"
#include "battle/UnitCreep.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/math/Mathf.h"

namespace game {

void WaveGenerator::Fields(engine::FieldVisitor& v) {
    v.Field("similarSubWave", similarSubWave);
    v.Field("waveSpacingTimeMin", waveSpacingTimeMin);
    v.Field("waveSpacingTimeMax", waveSpacingTimeMax);
    v.Field("subWaveCount", subWaveCount);
    v.Field("unitCount", unitCount);
    v.Field("pathList", pathList);
    v.Field("utiliseAllPath", utiliseAllPath);
    v.Field("rscSettingList", rscSettingList);
    v.Field("unitSettingList", unitSettingList);
}

void WaveGenerator::Init() {
    const auto resourceCount = static_cast<std::size_t>(ResourceManager::GetResourceCount());
    // A resource the level did not set up pays nothing when a wave is cleared.
    rscSettingList.resize(resourceCount, ProceduralVariable(0, 0));
    CheckPathList();
}

// Generate indexes this list directly and tests only whether it is empty, so null entries have to
// go beforehand.
void WaveGenerator::CheckPathList() {
    std::erase_if(pathList, [](const engine::Ref<PathTD>& path) { return !path; });
}

// waveID counts from 0, but the settings are read at n, which counts from 1: waveID 4 reads them
// at 5. Without a path there is no wave at all.
std::optional<Wave> WaveGenerator::Generate(int waveID) {
    if (pathList.empty()) {
        engine::Debug::Log("no path at all");
        return std::nullopt;
    }
    const int n = waveID + 1;
    Wave wave;
    wave.waveID = waveID;

    int subWaveTotal = std::max(1, engine::Mathf::TruncateToInt(subWaveCount.GetValueAtWave(n)));
    const int unitTotal = engine::Mathf::TruncateToInt(unitCount.GetValueAtWave(n));
    // No more sub-waves than creeps, so each can get at least one: 5 sub-waves for 3 creeps become
    // 3. A creep total of 0 leaves the sub-wave list empty, and the loops below, with their
    // division by subWaveTotal, do nothing.
    subWaveTotal = std::min(subWaveTotal, unitTotal);

    // Creep kinds: those allowed by now, else the earliest enabled one, else the first.
    std::vector<const ProceduralUnitSetting*> available;
    for (const ProceduralUnitSetting& setting : unitSettingList) {
        if (setting.enabled && setting.minWave <= n) {
            available.push_back(&setting);
        }
    }
    if (available.empty()) {
        const ProceduralUnitSetting* earliest = nullptr;
        for (const ProceduralUnitSetting& setting : unitSettingList) {
            // The strict comparison keeps the first listed setting when several share the lowest
            // minWave.
            if (setting.enabled && (earliest == nullptr || setting.minWave < earliest->minWave)) {
                earliest = &setting;
            }
        }
        if (earliest == nullptr && !unitSettingList.empty()) {
            earliest = &unitSettingList.front();
        }
        if (earliest != nullptr) {
            available.push_back(earliest);
        }
    }
    if (available.empty()) {
        engine::Debug::LogWarning("WaveGenerator has no creep setting: wave " + std::to_string(n) +
                                  " is generated without creeps");
    }

    wave.subWaveList.clear();
    for (int i = 0; i < subWaveTotal; ++i) {
        // Similar sub-waves copy the first, so the random choice of creep is made once for the
        // whole wave.
        if (similarSubWave && i > 0) {
            wave.subWaveList.push_back(wave.subWaveList.front().Clone());
        } else {
            wave.subWaveList.push_back(GenerateSubWave(n, i, available));
        }
    }

    // Paths: one start for the wave, each sub-wave sometimes one further on;
    // with utiliseAllPath a used index steps aside once while unused paths remain.
    const int pathCount = static_cast<int>(pathList.size());
    const int start = engine::Random::Range(0, pathCount);
    std::vector<int> usedPaths;
    for (SubWave& subWave : wave.subWaveList) {
        int index = start;
        // About one sub-wave in four moves to the next path; past the last path the index wraps to
        // 0.
        if (engine::Random::value() > 0.75f) {
            index += 1;
        }
        if (index >= pathCount) {
            index = 0;
        }
        if (utiliseAllPath && static_cast<int>(usedPaths.size()) < pathCount &&
            std::find(usedPaths.begin(), usedPaths.end(), index) != usedPaths.end()) {
            // With 3 paths, a used index 2 becomes 3 and wraps to 0.
            index += 1;
            if (index >= pathCount) {
                index = 0;
            }
        }
        subWave.path = pathList[static_cast<std::size_t>(index)];
        usedPaths.push_back(index);
    }

    // Creeps: evenly for similar sub-waves, else one each first, then 0 to 2 at a time.
    if (similarSubWave) {
        for (SubWave& subWave : wave.subWaveList) {
            // Whole division drops the remainder: 10 creeps over 3 sub-waves give 3 each, 9 in
            // all.
            subWave.count = unitTotal / subWaveTotal;
        }
    } else {
        int remaining = unitTotal;
        // Passes repeat until every creep is handed out, since a draw may be 0. A count of 0 marks
        // a sub-wave not yet served. With 5 creeps and 2 sub-waves the first pass leaves 3, and
        // the cap on each later draw keeps the sum at exactly 5.
        while (remaining > 0) {
            for (SubWave& subWave : wave.subWaveList) {
                if (remaining <= 0) {
                    break;
                }
                const int given =
                    subWave.count == 0 ? 1 : std::min(engine::Random::Range(0, 3), remaining);
                subWave.count += given;
                remaining -= given;
            }
        }
    }

    // The longest walk, at the sub-wave's own speed, adds 50 to 80 % of itself.
    float longestWalk = 0;
    for (const SubWave& subWave : wave.subWaveList) {
        if (PathTD* path = subWave.path.get()) {
            // Distance over speed gives seconds: a path of 60 at speed 3 takes 20 s, which adds 10
            // to 16 s to the wave.
            longestWalk = std::max(longestWalk, path->GetPathDistance(1) / subWave.overrideMoveSpd);
        }
    }
    const float spacing = engine::Random::Range(waveSpacingTimeMin, waveSpacingTimeMax);
    const float walkShare = engine::Random::Range(0.5f, 0.8f);
    // This has to follow the handing out of creeps, because the spawn time depends on the counts.
    // A last release at 8 s, a spacing of 5 s and half of a 20 s walk make 23 s.
    wave.duration = wave.CalculateSpawnDuration() + spacing + longestWalk * walkShare;

    wave.rscGainList.clear();
    // One entry per resource, in the settings' order, as sized by Init.
    for (const ProceduralVariable& setting : rscSettingList) {
        wave.rscGainList.push_back(Rsc::Clamp(setting.GetValueAtWave(n)));
    }
    return wave;
}

// Draws one of the available settings at random and reads its values at the wave number. The path
// and the count are left to Generate, which needs the whole list of sub-waves to share them out.
SubWave WaveGenerator::GenerateSubWave(int waveNumber, int subWaveID,
                                       const std::vector<const ProceduralUnitSetting*>& available) {
    SubWave subWave;
    if (available.empty()) {
        subWave.count = 0;
        return subWave;
    }
    const ProceduralUnitSetting& setting = *available[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(available.size())))];
    subWave.unit = setting.unit;
    subWave.unitC = setting.unitC;
    // The creep component is looked up on the unit object when the setting doesn't name it.
    if (!subWave.unitC) {
        if (engine::GameObject* unit = setting.unit.get()) {
            subWave.unitC = unit->GetComponent<UnitCreep>();
        }
    }
    subWave.count = 0;  // filled in once every sub-wave exists
    subWave.overrideHP = setting.HP.GetValueAtWave(waveNumber);
    subWave.overrideShield = setting.shield.GetValueAtWave(waveNumber);
    subWave.overrideMoveSpd = setting.speed.GetValueAtWave(waveNumber);
    // Creeps of one sub-wave are at least a quarter of a second apart, whatever the setting gives.
    subWave.interval = std::max(setting.interval.GetValueAtWave(waveNumber), 0.25f);
    // The delay grows with the sub-wave's index: the first starts at once, the third (index 2)
    // after 2 to 6 s.
    subWave.delay = engine::Random::Range(1.0f, 3.0f) * static_cast<float>(subWaveID);
    return subWave;
}

}  // namespace game
