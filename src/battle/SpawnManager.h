#pragma once

// Sends a level's creeps in waves: on a timer, when the previous wave is
// cleared, or when the player calls the next one; from the scene's list or
// generated without end. Counts live creeps per wave, pays the clearing
// rewards and declares the win when the last wave is cleared.

#include <vector>

#include "battle/Wave.h"
#include "battle/WaveGenerator.h"
#include "platform/scene/GameObject.h"

namespace game {

class PathTD;
class UnitCreep;

enum class _SpawnMode { Continous = 0, WaveCleared = 1, Round = 2 };
enum class _SpawnLimit { Finite = 0, Infinite = 1 };

class SpawnManager : public engine::Behaviour {
    ENGINE_COMPONENT(SpawnManager)
  public:
    static inline engine::Ref<SpawnManager> instance;

    _SpawnMode spawnMode = _SpawnMode::Continous;
    _SpawnLimit spawnLimit = _SpawnLimit::Finite;
    bool allowSkip = false;
    bool autoStart = false;
    float autoStartDelay = 5;
    bool procedurallyGenerateWave = false;
    engine::Ref<PathTD> defaultPath;
    std::vector<Wave> waveList;
    WaveGenerator waveGenerator;

    // Run time.
    int currentWaveID = -1;
    bool spawning = false;
    int activeUnitCount = 0;
    int totalSpawnCount = 0;
    int waveClearedCount = 0;
    float spawnCD = 0;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // The player's call for the next wave (also the auto-start).
    static void Spawn();
    static bool AutoStart();
    static float GetAutoStartDelay();
    static bool IsSpawningStarted();
    static bool IsAllWaveCleared();
    // -1 without a spawner or when endless.
    static int GetTotalWaveCount();
    static int GetCurrentWaveID();
    static int GetActiveUnitCount();
    static float GetTimeToNextSpawn();
    static int GetWaveClearedCount();
    static int GetTotalSpawnCount();

    static void OnUnitDestroyed(UnitCreep* creep);
    static void OnCreepReachDestination(UnitCreep* creep);
    // Counts a creep released by a dying creep into its wave; its instance id.
    static int AddDestroyedSpawn(UnitCreep* creep);

  private:
    // The clearing reward being paid, kept for the next wave.
    std::vector<int> clearedGain_;

    // Starts the next wave; its duration, or 0 when none started.
    float SpawnWaveFinite();
    void OnUnitCleared(UnitCreep* creep);
    // The wave a creep belongs to: by index in a finite list, by id among the
    // live waves of an endless one; null when there is none.
    Wave* FindWave(int waveID);
    bool IsLastListedWave(int waveID) const;

    engine::Routine AutoStartRoutine();
    engine::Routine ContinuousRoutine();
    engine::Routine SubWaveRoutine(int waveID, int subWaveIndex);
};

}  // namespace game

ENGINE_ENUM(game::_SpawnMode, {"Continous", 0}, {"WaveCleared", 1}, {"Round", 2})
ENGINE_ENUM(game::_SpawnLimit, {"Finite", 0}, {"Infinite", 1})
