#include "battle/PlatformTD.h"

// Scaffold: bodies land with the component.
namespace game {

ENGINE_REGISTER_COMPONENT(PlatformTD)

PlatformTD::PlatformTD(const PlatformTD& other)
    : Behaviour(other),
      unavailableTowerIDList(other.unavailableTowerIDList),
      walkable(other.walkable) {}
void PlatformTD::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
}
void PlatformTD::Init(float, bool, const std::vector<UnitTower*>&) {}
int PlatformTD::AddSubPath(PathTD*, int, engine::Transform*, engine::Transform*) {
    return 0;
}
SubPath* PlatformTD::GetSubPath(int) {
    return nullptr;
}
std::vector<engine::Vector3> PlatformTD::GetSubPathPath(int) {
    return {};
}
bool PlatformTD::CheckForBlock(const engine::Vector3&) {
    return false;
}
void PlatformTD::BuildTower(const engine::Vector3&, UnitTower*) {}
void PlatformTD::UnbuildTower(NodeTD*) {}
NodeTD* PlatformTD::GetNearestNode(const engine::Vector3&) {
    return nullptr;
}

}  // namespace game
