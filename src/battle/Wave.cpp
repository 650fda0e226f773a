/*
 * Lists a wave's stored fields, works out how long its spawning takes and makes fresh copies of
 * it. WaveGenerator uses the spawn time as the first part of a wave's duration.
 */
#include "battle/Wave.h"

#include <algorithm>

namespace game {

void Wave::Fields(engine::FieldVisitor& v) {
    v.Field("waveID", waveID);
    v.Field("subWaveList", subWaveList);
    v.Field("lifeGain", lifeGain);
    v.Field("energyGain", energyGain);
    v.Field("scoreGain", scoreGain);
    v.Field("rscGainList", rscGainList);
    v.Field("duration", duration);
}

// The time of the latest release over all sub-waves, which run side by side. Five creeps 0.5 s
// apart after a 2 s delay end at 2 + 0.5 * 4 = 4 s.
float Wave::CalculateSpawnDuration() const {
    if (subWaveList.empty()) {
        return 0;
    }
    auto lastRelease = [](const SubWave& subWave) {
        return subWave.delay + subWave.interval * static_cast<float>(subWave.count - 1);
    };
    float longest = lastRelease(subWaveList.front());
    for (const SubWave& subWave : subWaveList) {
        longest = std::max(longest, lastRelease(subWave));
    }
    return longest;
}

Wave Wave::Clone() const {
    // The timing, score, sub-waves and clearing resources; the rest, run-time
    // counters included, start from the defaults.
    Wave copy;
    copy.duration = duration;
    copy.scoreGain = scoreGain;
    // A new wave already holds one default sub-wave, which would otherwise precede the copies.
    copy.subWaveList.clear();
    for (const SubWave& subWave : subWaveList) {
        copy.subWaveList.push_back(subWave.Clone());
    }
    copy.rscGainList = rscGainList;
    return copy;
}

}  // namespace game
