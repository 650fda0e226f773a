/*
 * Fetches the creep template through LoadContentDB and hands out its own list by reference, so a
 * caller that edits the returned vector edits the shared database.
 */
#include "battle/CreepDB.h"

#include "battle/ContentDB.h"
#include "battle/UnitCreep.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CreepDB)

namespace {

constexpr const char* kPath = "DB_Rampart/CreepDB";

}  // namespace

void CreepDB::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("creepList", creepList);
}

CreepDB* CreepDB::LoadDB() {
    return LoadContentDB<CreepDB>(kPath, "CreepDB");
}

std::vector<engine::Ref<UnitCreep>>& CreepDB::Load() {
    if (CreepDB* db = LoadDB()) {
        return db->creepList;
    }
    // Without a database every caller sees the same empty list.
    static std::vector<engine::Ref<UnitCreep>> none;
    // Emptied on each call, so entries one caller added to the fallback never reach the next; a
    // reference kept from an earlier call sees it emptied too.
    none.clear();
    return none;
}

UnitCreep* CreepDB::GetFirstScaffold() {
    std::vector<engine::Ref<UnitCreep>>& list = Load();
    return list.empty() ? nullptr : list.front().get();
}

}  // namespace game
