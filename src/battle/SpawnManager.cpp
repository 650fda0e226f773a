#include "battle/SpawnManager.h"

// Scaffold: bodies land with the component.
namespace game {

ENGINE_REGISTER_COMPONENT(SpawnManager)

void SpawnManager::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
}
void SpawnManager::Awake() {
    instance = this;
}
void SpawnManager::Start() {}
void SpawnManager::Spawn() {}
bool SpawnManager::AutoStart() {
    return instance && instance->autoStart;
}
float SpawnManager::GetAutoStartDelay() {
    return instance ? instance->autoStartDelay : 0.0f;
}
bool SpawnManager::IsSpawningStarted() {
    return instance && instance->currentWaveID >= 0;
}
bool SpawnManager::IsAllWaveCleared() {
    return false;
}
int SpawnManager::GetTotalWaveCount() {
    return -1;
}
int SpawnManager::GetCurrentWaveID() {
    return instance ? instance->currentWaveID : 0;
}
int SpawnManager::GetActiveUnitCount() {
    return instance ? instance->activeUnitCount : 0;
}
float SpawnManager::GetTimeToNextSpawn() {
    return -1;
}
int SpawnManager::GetWaveClearedCount() {
    return instance ? instance->waveClearedCount : 0;
}
int SpawnManager::GetTotalSpawnCount() {
    return instance ? instance->totalSpawnCount : 0;
}
void SpawnManager::OnUnitDestroyed(UnitCreep*) {}
void SpawnManager::OnCreepReachDestination(UnitCreep*) {}
int SpawnManager::AddDestroyedSpawn(UnitCreep*) {
    return 0;
}

}  // namespace game
