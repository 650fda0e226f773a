#pragma once

// The sample battle brought to a steady state, for the check and the
// benchmark that look at what one frame of a running battle costs.
//
// The program's runner loads the Sandbox scene as the game does and plays the
// scripted defence of docs/scenarios/sandbox-win.json up to its last build
// (every kind of tower stands by then, some upgraded) while the eighth and
// last listed wave is out. The spawner is then given more waves: the fourth
// (Guardians, Skaters, Menders) and the sixth (a Herald, Runners,
// Juggernauts, Brutes) in turn. So the battle goes on with creeps of kinds it
// has met: taken from the pool, walking, healed and shielded, shot by every
// kind of tower, dying and returned, with waves cleared and called, against
// pools, lists and buffers that the waves before have grown.
//
// Warm-up: the scripted part, the eighth wave and two rounds of the two
// waves. Steady state: the three rounds after that.

#include <string>

#include "app/Scenario.h"
#include "app/ScenarioRun.h"
#include "battle/GameControl.h"
#include "battle/SpawnManager.h"
#include "battle/Wave.h"
#include "platform/loop/Engine.h"

namespace steadybattle {

// Game seconds of the scripted battle: just past its last build, the Beam at
// 150 s, while the eighth wave (id 7, from 140 s) is out.
constexpr double kScriptedSeconds = 150.5;
// The listed waves sent again, in turn, after the eighth.
constexpr int kRepeatedWaves[] = {3, 5};
constexpr int kRepeatedRounds = 6;
// Wave ids (0-based) of the steady state: from the start of the first to the
// start of the one after the last.
constexpr int kFirstSteadyWave = 12;
constexpr int kEndSteadyWave = 18;
// No wave of this battle lasts this many frames: a bound for the loops.
constexpr int kFramesPerWaveBound = 5000;

// The frame time of the program's runner.
inline void Frame() {
    engine::Engine::Step(1.0 / 60.0);
}

inline int CurrentWave() {
    return game::SpawnManager::GetCurrentWaveID();
}

// Loads and plays the scripted part, then lines up the repeated waves; an
// empty string when the battle runs, else what went wrong.
inline std::string Start() {
    auto scenario =
        game::ReadScenarioFile(RAMPART_SOURCE_ASSET_DIR "/../docs/scenarios/sandbox-win.json");
    if (!scenario.ok()) {
        return scenario.error().ToString();
    }
    scenario.value().maxSeconds = kScriptedSeconds;
    game::ScenarioOutcome outcome = game::PlayScenario(scenario.value());
    if (outcome.exitCode != 0) {
        return outcome.error;
    }
    game::SpawnManager* spawner = game::SpawnManager::instance.get();
    if (spawner == nullptr || game::GameControl::IsGameOver() ||
        spawner->currentWaveID + 1 != static_cast<int>(spawner->waveList.size())) {
        return "the sample battle is not on its last wave after the scripted part";
    }
    const int listed = static_cast<int>(spawner->waveList.size());
    for (int i = 0; i < kRepeatedRounds * 2; ++i) {
        game::Wave again =
            spawner->waveList[static_cast<std::size_t>(kRepeatedWaves[i % 2])].Clone();
        again.waveID = listed + i;
        spawner->waveList.push_back(std::move(again));
    }
    return {};
}

// Plays frames until the spawner has started the wave; false when the battle
// ended first or the wave never came.
inline bool PlayUntilWave(int waveID) {
    for (int frame = 0; CurrentWave() < waveID; ++frame) {
        if (game::GameControl::IsGameOver() || frame > kFramesPerWaveBound * 8) {
            return false;
        }
        Frame();
    }
    return true;
}

// Start() and the warm-up: the battle stands at the first frame of the
// steady state.
inline std::string StartSteady() {
    if (std::string problem = Start(); !problem.empty()) {
        return problem;
    }
    if (!PlayUntilWave(kFirstSteadyWave)) {
        return "the warm-up did not reach wave " + std::to_string(kFirstSteadyWave + 1);
    }
    return {};
}

}  // namespace steadybattle
