#include "battle/BuildManager.h"

// Scaffold: bodies land with the component.
namespace game {

ENGINE_REGISTER_COMPONENT(BuildManager)

void BuildManager::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
}
void BuildManager::Start() {}
void BuildManager::Init() {
    instance = this;
}
bool BuildManager::UseDragNDrop() {
    return false;
}
float BuildManager::GetGridSize() {
    return instance ? instance->gridSize : 0.0f;
}
int BuildManager::GetTowerCount() {
    return 0;
}
std::vector<UnitTower*> BuildManager::GetTowerList() {
    return {};
}
int BuildManager::GetTowerListCount() {
    return 0;
}
UnitTower* BuildManager::GetTowerScaffold(int) {
    return nullptr;
}
void BuildManager::AddNewTower(UnitTower*) {}
engine::Vector3 BuildManager::GetTilePos(PlatformTD*, const engine::Vector3& hitPos) {
    return hitPos;
}
void BuildManager::SetTileIndicator(const engine::Vector3&) {}
BuildInfo BuildManager::CheckBuildPoint(const engine::Vector3&, int) {
    return {};
}
std::string BuildManager::BuildTower(int, const BuildInfo*, int) {
    return {};
}
std::string BuildManager::StartDragNDrop(int, int) {
    return {};
}
bool BuildManager::InDragNDrop() {
    return false;
}
std::string BuildManager::_BuildTower(UnitTower*, const BuildInfo*) {
    return {};
}
void BuildManager::PreBuildTower(UnitTower*) {}
void BuildManager::ShowSampleTower(int, const BuildInfo*) {}
void BuildManager::ClearSampleTower() {}
UnitTower* BuildManager::GetSampleTower(int) {
    return nullptr;
}
UnitTower* BuildManager::GetSampleTower(const UnitTower*) {
    return nullptr;
}

}  // namespace game
