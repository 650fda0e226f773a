#include "battle/TowerDB.h"

// Scaffold: bodies land with the component.
namespace game {

ENGINE_REGISTER_COMPONENT(TowerDB)

void TowerDB::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
}
TowerDB* TowerDB::LoadDB() {
    return nullptr;
}
std::vector<engine::Ref<UnitTower>>& TowerDB::Load() {
    static std::vector<engine::Ref<UnitTower>> none;
    return none;
}

}  // namespace game
