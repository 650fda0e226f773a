#include "battle/TowerDB.h"

#include "battle/ContentDB.h"
#include "battle/UnitTower.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TowerDB)

namespace {

constexpr const char* kPath = "DB_Rampart/TowerDB";

}  // namespace

void TowerDB::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("towerList", towerList);
}

TowerDB* TowerDB::LoadDB() {
    return LoadContentDB<TowerDB>(kPath, "TowerDB");
}

std::vector<engine::Ref<UnitTower>>& TowerDB::Load() {
    if (TowerDB* db = LoadDB()) {
        return db->towerList;
    }
    // Without a database every caller sees the same empty list.
    static std::vector<engine::Ref<UnitTower>> none;
    none.clear();
    return none;
}

}  // namespace game
