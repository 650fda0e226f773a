#include "battle/UnitCreep.h"

// Scaffold: bodies land with the component.
namespace game {

ENGINE_REGISTER_COMPONENT(UnitCreep)

void UnitCreep::Fields(engine::FieldVisitor& v) {
    Unit::Fields(v);
    v.Field("lifeCost", lifeCost);
}
void UnitCreep::Awake() {
    Unit::Awake();
    isCreep = true;
}
void UnitCreep::OnEnable() {}
void UnitCreep::OnDisable() {}
void UnitCreep::FixedUpdate() {
    Unit::FixedUpdate();
}
void UnitCreep::LateUpdate() {}
void UnitCreep::Destroyed(float delay) {
    Unit::Destroyed(delay);
}
void UnitCreep::Init(PathTD*, int, int, UnitCreep*) {}
float UnitCreep::CalculateDistFromDestination() {
    return 0;
}
void UnitCreep::OnSubPathChanged(SubPath*) {}
void UnitCreep::OnBuild() {}
void UnitCreep::ResetSubPath(SubPath*) {}
void UnitCreep::PathFinderCallback(std::vector<engine::Vector3>) {}
void UnitCreep::SetSubPath(std::vector<engine::Vector3> newPath) {
    subPath = std::move(newPath);
}
bool UnitCreep::MoveToPoint(const engine::Vector3&) {
    return false;
}
void UnitCreep::ReachDestination() {}

}  // namespace game
