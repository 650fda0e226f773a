#include "battle/PathTD.h"

// Scaffold: bodies land with the component.
namespace game {

ENGINE_REGISTER_COMPONENT(PathTD)

void PathTD::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
}
void PathTD::Start() {}
void PathTD::Init() {}
std::vector<engine::Vector3> PathTD::GetWPSectionPath(int) {
    return {};
}
engine::Vector3 PathTD::GetSpawnPoint() {
    return {};
}
engine::Quaternion PathTD::GetSpawnDirection() {
    return engine::Quaternion::identity();
}
float PathTD::GetPathDistance(int) {
    return 0;
}

}  // namespace game
