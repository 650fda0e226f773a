/*
 * Releases creep waves and counts their creeps until each wave is cleared. Spawn starts the first
 * wave and the game; in Continous mode it hands over to ContinuousRoutine, which calls
 * SpawnWaveFinite whenever spawnCD runs out. SpawnWaveFinite starts one SubWaveRoutine per
 * sub-wave, and the last of these to finish marks the wave spawned and lowers the spawning flag,
 * which holds back the next wave until then. Creeps that die or arrive are counted out in
 * OnUnitCleared, which pays the wave's gains and then ends the game or lets the next wave come.
 * The static methods work on the instance set in Awake.
 */
#include "battle/SpawnManager.h"

#include <algorithm>
#include <string>

#include "battle/GameControl.h"
#include "battle/ObjectPoolManager.h"
#include "battle/PathTD.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "battle/UnitCreep.h"
#include "combat/AbilityManager.h"
#include "combat/PerkManager.h"
#include "platform/core/Debug.h"
#include "platform/math/Mathf.h"
#include "platform/runtime/Time.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SpawnManager)

void SpawnManager::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("spawnMode", spawnMode);
    v.Field("spawnLimit", spawnLimit);
    v.Field("allowSkip", allowSkip);
    v.Field("autoStart", autoStart);
    v.Field("autoStartDelay", autoStartDelay);
    v.Field("procedurallyGenerateWave", procedurallyGenerateWave);
    v.Field("defaultPath", defaultPath);
    v.Field("waveList", waveList);
    v.Field("waveGenerator", waveGenerator);
}

void SpawnManager::Awake() {
    instance = this;
}

void SpawnManager::Start() {
    if (!defaultPath) {
        engine::Debug::Log("DefaultPath on SpawnManager not assigned, auto search for one");
        defaultPath = engine::FindObjectOfType<PathTD>();
    }
    // The generator is set up before the first Generate call below, and gets the default path only
    // when it has none of its own.
    if (spawnLimit == _SpawnLimit::Infinite || procedurallyGenerateWave) {
        waveGenerator.Init();
        if (waveGenerator.pathList.empty() && defaultPath) {
            waveGenerator.pathList.push_back(defaultPath);
        }
    }
    if (spawnLimit == _SpawnLimit::Finite && procedurallyGenerateWave) {
        // The listed waves only say how many there are.
        for (std::size_t i = 0; i < waveList.size(); ++i) {
            if (std::optional<Wave> generated = waveGenerator.Generate(static_cast<int>(i))) {
                waveList[i] = std::move(*generated);
            }
        }
    } else if (spawnLimit == _SpawnLimit::Infinite) {
        // In Infinite mode the list holds just the waves in play: SpawnWaveFinite appends each one
        // as it starts and OnUnitCleared erases it once cleared.
        waveList.clear();
    }
    // Finite waves carry their list index as ID, which FindWave relies on. This comes after
    // generation so that replaced entries are numbered too.
    if (spawnLimit == _SpawnLimit::Finite) {
        for (std::size_t i = 0; i < waveList.size(); ++i) {
            waveList[i].waveID = static_cast<int>(i);
        }
    }
    if (autoStart) {
        StartRoutine(AutoStartRoutine());
    }
}

// Counts autoStartDelay itself down, so GetAutoStartDelay reports the time left rather than the
// configured delay. A delay of zero or less spawns without waiting a frame.
engine::Routine SpawnManager::AutoStartRoutine() {
    while (autoStartDelay > 0 && currentWaveID < 0) {
        autoStartDelay -= engine::Time::deltaTime();
        spawnCD = autoStartDelay;
        co_await engine::NextFrame();
    }
    // A wave called by hand meanwhile ends the count without a second start.
    if (currentWaveID < 0) {
        Spawn();
    }
}

// ================================================================= starting

void SpawnManager::Spawn() {
    SpawnManager* self = instance.get();
    if (self == nullptr || GameControl::IsGameOver()) {
        return;
    }
    // A negative ID means no wave has started. This call is let through whatever allowSkip says;
    // the rules below apply to later calls.
    if (self->currentWaveID < 0) {
        if (self->spawnMode == _SpawnMode::Continous) {
            self->StartRoutine(self->ContinuousRoutine());
        } else {
            self->SpawnWaveFinite();
        }
        GameControl::StartGame();
        return;
    }
    bool allowed = false;
    // Round mode waits for the current wave to be cleared. In Infinite mode cleared waves are
    // erased, so an empty list says the same thing there.
    if (self->spawnMode == _SpawnMode::Round) {
        if (self->spawnLimit == _SpawnLimit::Infinite) {
            allowed = self->waveList.empty();
        } else {
            const Wave* current = self->FindWave(self->currentWaveID);
            allowed = current != nullptr && current->cleared;
        }
    } else {
        allowed = self->allowSkip;
    }
    // An early call while a wave is still releasing creeps changes nothing:
    // taking its 0 as the countdown would start the next wave by itself the
    // moment this one is out.
    if (allowed && !self->spawning) {
        // In Continous mode this replaces the countdown that ContinuousRoutine is running: calling
        // a 20 second wave with 5 seconds left puts the one after it 20 seconds away.
        self->spawnCD = self->SpawnWaveFinite();
    }
}

// Starts the next wave under either spawn limit and returns its duration, which callers use as the
// countdown to the following wave. A return of 0 can mean that nothing was started, because a wave
// is still being released, the list has run out or no wave could be generated.
float SpawnManager::SpawnWaveFinite() {
    if (spawning) {
        return 0;
    }
    // Raised before any sub-wave routine starts, since those routines are what lower it again.
    spawning = true;
    currentWaveID += 1;
    // The ID has already moved past the end of the list here, and ContinuousRoutine takes that as
    // its signal to stop.
    if (spawnLimit == _SpawnLimit::Finite && currentWaveID >= static_cast<int>(waveList.size())) {
        return 0;
    }
    if (engine::Debug::Heard(engine::LogLevel::Log)) {
        engine::Debug::Log("spawning wave" + std::to_string(currentWaveID + 1));
    }
    Rampart::OnNewWave(currentWaveID + 1);

    if (spawnLimit == _SpawnLimit::Infinite) {
        std::optional<Wave> generated = waveGenerator.Generate(currentWaveID);
        if (!generated) {
            return 0;  // no path to send it on; the generator has said so
        }
        generated->waveID = currentWaveID;
        waveList.push_back(std::move(*generated));
    }
    Wave* wave = FindWave(currentWaveID);
    const int waveID = wave->waveID;
    const float duration = wave->duration;
    // The last listed wave has no successor to count down to, so no timer is announced for it.
    if (spawnMode == _SpawnMode::Continous && !IsLastListedWave(currentWaveID)) {
        Rampart::OnSpawnTimer(duration);
    }
    const auto subWaveCount = static_cast<int>(wave->subWaveList.size());
    for (int i = 0; i < subWaveCount; ++i) {
        // Each runs to its first wait at once, which may add to the list: no
        // pointer into it is kept across this loop.
        StartRoutine(SubWaveRoutine(waveID, i));
    }
    return duration;
}

// Asks for a wave, waits out its duration and asks again. With three listed waves the fourth
// request moves currentWaveID to 3, which equals the list size and ends the routine.
engine::Routine SpawnManager::ContinuousRoutine() {
    while (true) {
        spawnCD = SpawnWaveFinite();
        if (spawnLimit == _SpawnLimit::Finite &&
            currentWaveID >= static_cast<int>(waveList.size())) {
            co_return;
        }
        // At least one frame, so that a wave still releasing creeps is asked
        // for again on the next one.
        do {
            co_await engine::NextFrame();
            spawnCD -= engine::Time::deltaTime();
        } while (spawnCD > 0);
        if (GameControl::IsGameOver()) {
            co_return;
        }
    }
}

// Releases one sub-wave's creeps at their interval, then reports to the wave that this sub-wave is
// done. The routines of a wave run side by side, each with its own delay, so they may finish in
// any order.
engine::Routine SpawnManager::SubWaveRoutine(int waveID, int subWaveIndex) {
    // The wave list may grow or shrink while this runs: the wave is looked up
    // again after every wait, and the sub-wave is read once, by value.
    Wave* wave = FindWave(waveID);
    if (wave == nullptr) {
        co_return;
    }
    SubWave subWave = wave->subWaveList[static_cast<std::size_t>(subWaveIndex)];
    if (!subWave.unit) {
        engine::Debug::LogWarning("sub-wave " + std::to_string(subWaveIndex) + " of wave " +
                                  std::to_string(waveID + 1) + " has no creep template");
        co_return;
    }
    co_await engine::WaitSeconds(subWave.delay);

    engine::Ref<PathTD> path = subWave.path ? subWave.path : defaultPath;
    if (!path) {
        engine::Debug::LogWarning("sub-wave " + std::to_string(subWaveIndex) + " of wave " +
                                  std::to_string(waveID + 1) + " has no path to spawn on");
        co_return;
    }
    // Read once after the delay, so all creeps of the sub-wave appear at the same point and
    // facing.
    const engine::Vector3 position = path->GetSpawnPoint();
    const engine::Quaternion rotation = path->GetSpawnDirection();
    // Fills in the component on the local copy only; the wave in the list is left as it was.
    if (!subWave.unitC) {
        if (engine::GameObject* unit = subWave.unit.get()) {
            subWave.unitC = unit->GetComponent<UnitCreep>();
        }
    }

    for (int i = 0; i < subWave.count; ++i) {
        // Resolved again for each creep, because the template or the path may have been destroyed
        // during the interval wait.
        engine::GameObject* scaffold = subWave.unit.get();
        UnitCreep* templateCreep = subWave.unitC.get();
        PathTD* walked = path.get();
        if (scaffold == nullptr || templateCreep == nullptr || walked == nullptr) {
            engine::Debug::LogWarning("no creep has been assigned to subwave");
            break;
        }
        engine::GameObject* object = ObjectPoolManager::Spawn(scaffold, position, rotation);
        UnitCreep* creep = object != nullptr ? object->GetComponent<UnitCreep>() : nullptr;
        if (creep == nullptr) {
            engine::Debug::LogWarning("no creep has been assigned to subwave");
            break;
        }
        // A pooled creep keeps what its last life changed: the template decides.
        creep->defaultHP = subWave.overrideHP > 0 ? subWave.overrideHP : templateCreep->defaultHP;
        creep->defaultShield =
            subWave.overrideShield > 0 ? subWave.overrideShield : templateCreep->defaultShield;
        creep->moveSpeed =
            subWave.overrideMoveSpd > 0 ? subWave.overrideMoveSpd : templateCreep->moveSpeed;
        creep->Init(walked, totalSpawnCount, waveID, nullptr);
        if (engine::Debug::Heard(engine::LogLevel::Log)) {
            engine::Debug::Log(std::string(object->name()) + "-" +
                               std::string(walked->gameObject()->name()) + "-" +
                               std::to_string(creep->instanceID) + "-" + std::to_string(waveID));
        }
        // Each creep is counted twice, for the whole field and for its own wave. OnUnitCleared
        // lowers both, so they have to be raised together.
        activeUnitCount += 1;
        totalSpawnCount += 1;
        if (Wave* owner = FindWave(waveID)) {
            owner->activeUnitCount += 1;
        }
        // No wait follows the last creep, so the wave can be marked spawned in the same step.
        // Otherwise that creep could be cleared during the wait, and the wave's count would reach
        // zero while it still looked unfinished.
        if (i < subWave.count - 1) {
            co_await engine::WaitSeconds(subWave.interval);
        }
    }

    wave = FindWave(waveID);
    if (wave == nullptr) {
        co_return;
    }
    wave->subWaveSpawnedCount += 1;
    // Only the routine that completes the count goes on: of three sub-waves, the first two to
    // finish stop here and the third closes the wave.
    if (wave->subWaveSpawnedCount != static_cast<int>(wave->subWaveList.size())) {
        co_return;
    }
    wave->spawned = true;
    spawning = false;
    if (engine::Debug::Heard(engine::LogLevel::Log)) {
        engine::Debug::Log("wave " + std::to_string(waveID + 1) + " has done spawning");
    }
    co_await engine::WaitSeconds(0.5);
    // Offers the next wave early when skipping is allowed. Round mode makes the same offer from
    // OnUnitCleared instead, once the wave is cleared.
    if (!IsLastListedWave(waveID) && spawnMode != _SpawnMode::Round && allowSkip) {
        Rampart::OnEnableSpawn();
    }
}

// ================================================================= counting

Wave* SpawnManager::FindWave(int waveID) {
    if (spawnLimit == _SpawnLimit::Finite) {
        if (waveID < 0 || waveID >= static_cast<int>(waveList.size())) {
            return nullptr;
        }
        return &waveList[static_cast<std::size_t>(waveID)];
    }
    auto it = std::find_if(waveList.begin(), waveList.end(),
                           [waveID](const Wave& wave) { return wave.waveID == waveID; });
    return it == waveList.end() ? nullptr : &*it;
}

bool SpawnManager::IsLastListedWave(int waveID) const {
    return spawnLimit == _SpawnLimit::Finite && waveID == static_cast<int>(waveList.size()) - 1;
}

// Counts in a creep that did not come from SubWaveRoutine, and returns the new total. Its waveID
// must be set beforehand, and the call must come before the wave's count drops to zero, or the
// wave could be cleared without it.
int SpawnManager::AddDestroyedSpawn(UnitCreep* creep) {
    SpawnManager* self = instance.get();
    if (self == nullptr || creep == nullptr) {
        return 0;
    }
    self->activeUnitCount += 1;
    if (Wave* wave = self->FindWave(creep->waveID)) {
        wave->activeUnitCount += 1;
    }
    self->totalSpawnCount += 1;
    return self->totalSpawnCount;
}

void SpawnManager::OnUnitDestroyed(UnitCreep* creep) {
    if (SpawnManager* self = instance.get(); self != nullptr && creep != nullptr) {
        self->OnUnitCleared(creep);
    }
}

void SpawnManager::OnCreepReachDestination(UnitCreep* creep) {
    // A creep that died on the last step was counted out already.
    if (SpawnManager* self = instance.get();
        self != nullptr && creep != nullptr && !creep->destroyed) {
        self->OnUnitCleared(creep);
    }
}

void SpawnManager::OnUnitCleared(UnitCreep* creep) {
    // Once the game is over nothing is counted and no gains are paid, so the counters stay as they
    // were.
    if (GameControl::IsGameOver()) {
        return;
    }
    activeUnitCount -= 1;
    Wave* wave = FindWave(creep->waveID);
    if (wave == nullptr) {
        engine::Debug::Log("error!");
        return;
    }
    wave->activeUnitCount -= 1;
    // Zero creeps alone is not enough: if the first of five dies before the second appears, the
    // count is zero while four are still to come. The spawned flag rules that out.
    if (wave->activeUnitCount == 0 && wave->spawned) {
        wave->cleared = true;
        waveClearedCount += 1;
        Rampart::OnWaveCleared(creep->waveID);
        if (engine::Debug::Heard(engine::LogLevel::Log)) {
            engine::Debug::Log("wave" + std::to_string(creep->waveID + 1) + " is cleared");
        }

        // Copies: the gain calls rewrite their lists, and the wave may go below.
        std::vector<int>& resources = clearedGain_;
        resources = wave->rscGainList;
        const int lifeGain = wave->lifeGain;
        const int energyGain = wave->energyGain;
        ResourceManager::GainResource(resources, PerkManager::GetRscWaveCleared(), true);
        GameControl::GainLife(lifeGain + PerkManager::GetLifeWaveClearedModifier());
        AbilityManager::GainEnergy(engine::Mathf::TruncateToInt(
            static_cast<float>(energyGain) + PerkManager::GetEnergyWaveClearedModifier()));
        // The wave pointer is dead after this erase, and nothing below uses it. Removing the wave
        // is also what lets Round mode accept the next Spawn call.
        if (spawnLimit == _SpawnLimit::Infinite) {
            const int clearedID = creep->waveID;
            std::erase_if(waveList, [clearedID](const Wave& w) { return w.waveID == clearedID; });
        }
        if (IsAllWaveCleared()) {
            GameControl::GameOver(true);
        } else if (spawnMode == _SpawnMode::Round) {
            Rampart::OnEnableSpawn();
        }
    }
    // WaveCleared mode goes on when the whole field is empty, not just this wave, and nothing is
    // still being released. The first test keeps it from starting a wave after the last listed
    // one.
    if (!IsAllWaveCleared() && activeUnitCount == 0 && !spawning &&
        spawnMode == _SpawnMode::WaveCleared) {
        SpawnWaveFinite();
    }
}

// ================================================================== queries

bool SpawnManager::AutoStart() {
    return instance && instance->autoStart;
}
float SpawnManager::GetAutoStartDelay() {
    return instance ? instance->autoStartDelay : 0.0f;
}
bool SpawnManager::IsSpawningStarted() {
    return instance && instance->currentWaveID >= 0;
}
// Compares the number of cleared waves with the list size, so it becomes true only after
// OnUnitCleared has raised waveClearedCount for the final wave. Infinite mode has no final wave
// and gives false.
bool SpawnManager::IsAllWaveCleared() {
    SpawnManager* self = instance.get();
    if (self == nullptr || self->spawnLimit == _SpawnLimit::Infinite) {
        return false;
    }
    return self->waveClearedCount >= static_cast<int>(self->waveList.size());
}
// Gives -1 when there is no fixed total, either in Infinite mode or without an instance.
int SpawnManager::GetTotalWaveCount() {
    SpawnManager* self = instance.get();
    if (self == nullptr || self->spawnLimit == _SpawnLimit::Infinite) {
        return -1;
    }
    return static_cast<int>(self->waveList.size());
}
int SpawnManager::GetCurrentWaveID() {
    return instance ? instance->currentWaveID : 0;
}
int SpawnManager::GetActiveUnitCount() {
    return instance ? instance->activeUnitCount : 0;
}
// Gives -1 when no countdown applies: outside Continous mode, or from the last listed wave on,
// which is ID 9 in a list of ten.
float SpawnManager::GetTimeToNextSpawn() {
    SpawnManager* self = instance.get();
    if (self == nullptr || self->spawnMode != _SpawnMode::Continous) {
        return -1;
    }
    if (self->spawnLimit == _SpawnLimit::Finite &&
        self->currentWaveID >= static_cast<int>(self->waveList.size()) - 1) {
        return -1;
    }
    return self->spawnCD;
}
int SpawnManager::GetWaveClearedCount() {
    return instance ? instance->waveClearedCount : 0;
}
int SpawnManager::GetTotalSpawnCount() {
    return instance ? instance->totalSpawnCount : 0;
}

}  // namespace game
