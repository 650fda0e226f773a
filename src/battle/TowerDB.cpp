#include "battle/TowerDB.h"

#include <filesystem>

#include "battle/UnitTower.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"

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
    // A level pack without towers is content, not a broken file: say so once
    // as a warning rather than through the loader's error.
    const std::filesystem::path file =
        std::filesystem::path(engine::Assets::Root()) / (std::string(kPath) + ".json");
    if (!std::filesystem::exists(file)) {
        engine::Debug::LogWarning(std::string("TowerDB not found at ") + kPath);
        return nullptr;
    }
    TowerDB* db = engine::Assets::Load<TowerDB>(kPath);
    if (db == nullptr) {
        engine::Debug::LogWarning(std::string("TowerDB missing from ") + kPath);
    }
    return db;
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
