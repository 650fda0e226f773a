#include "battle/UnitTower.h"

// Scaffold: bodies land with the component.
namespace game {

ENGINE_REGISTER_COMPONENT(UnitTower)

void UnitTower::Fields(engine::FieldVisitor& v) {
    Unit::Fields(v);
}
void UnitTower::Awake() {
    Unit::Awake();
    isTower = true;
}
void UnitTower::IterateTargetPriority(int step) {
    Unit::IterateTargetPriority(step);
}
void UnitTower::ChangeScanAngle(int angle) {
    Unit::ChangeScanAngle(angle);
}
void UnitTower::Destroyed(float delay) {
    Unit::Destroyed(delay);
}
void UnitTower::InitTower(int ID) {
    instanceID = ID;
}
void UnitTower::Build(bool) {}
void UnitTower::Sell() {}
void UnitTower::UnBuild() {}
std::string UnitTower::Upgrade(int) {
    return {};
}
int UnitTower::ReadyToBeUpgrade() const {
    return 0;
}
std::vector<int> UnitTower::GetCost(int) const {
    return {};
}
std::vector<int> UnitTower::GetValue() const {
    return value;
}
void UnitTower::AddValue(const std::vector<int>&) {}
float UnitTower::GetBuildCostMultiplier() const {
    return 1;
}
float UnitTower::GetUpgradeCostMultiplier() const {
    return 1;
}
float UnitTower::GetBuildProgress() const {
    return 0;
}
void UnitTower::SetPlatform(PlatformTD*, NodeTD*) {}
bool UnitTower::DealDamage() const {
    return false;
}
void UnitTower::SetAsSampleTower(UnitTower*) {}
engine::Routine UnitTower::DragNDropRoutine(int) {
    co_return;
}
std::string UnitTower::GetDespStats() const {
    return {};
}

}  // namespace game
