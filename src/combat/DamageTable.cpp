/*
 * Looks up how strongly a damage type works on an armour type. The packaged lists are copied into
 * static lists when a table wakes, and the lookups read those without needing a table object.
 * Types are found by their position in the lists, not by their ID field.
 */
#include "combat/DamageTable.h"

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DamageTableDB)
ENGINE_REGISTER_COMPONENT(DamageTable)

void DamageType::Fields(engine::FieldVisitor& v) {
    v.Field("ID", ID);
    v.Field("name", name);
    v.Field("icon", icon);
    v.Field("desp", desp);
}

void ArmorType::Fields(engine::FieldVisitor& v) {
    v.Field("ID", ID);
    v.Field("name", name);
    v.Field("icon", icon);
    v.Field("desp", desp);
    v.Field("modifiers", modifiers);
}

void DamageTableDB::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("armorTypeList", armorTypeList);
    v.Field("damageTypeList", damageTypeList);
}

DamageTableDB* DamageTableDB::LoadDB() {
    return engine::Assets::Load<DamageTableDB>("DB_Rampart/DamageTableDB");
}

void DamageTable::LoadScaffold() {
    DamageTableDB* db = DamageTableDB::LoadDB();
    if (db == nullptr) {
        engine::Debug::LogWarning("DamageTableDB not found at DB_Rampart/DamageTableDB");
        // Lists from an earlier load stay as they are.
        return;
    }
    armorTypeList = db->armorTypeList;
    damageTypeList = db->damageTypeList;
}

float DamageTable::GetModifier(int armorID, int damageID) {
    // An unset index of -1 therefore uses the first type.
    armorID = std::max(armorID, 0);
    damageID = std::max(damageID, 0);
    if (armorID >= static_cast<int>(armorTypeList.size()) ||
        damageID >= static_cast<int>(damageTypeList.size())) {
        // A factor of 1 leaves damage unchanged, so attacks still work before any table is loaded.
        return 1;
    }
    const std::vector<float>& modifiers =
        armorTypeList[static_cast<std::size_t>(armorID)].modifiers;
    // Each armour type carries one factor per damage type; a short list is a
    // content fault, read as no change rather than past its end.
    if (damageID >= static_cast<int>(modifiers.size())) {
        return 1;
    }
    // With modifiers of 1 and 0.5, damage type 1 gets 0.5, and a hit of 20 becomes 10.
    return modifiers[static_cast<std::size_t>(damageID)];
}

const ArmorType* DamageTable::GetArmorTypeInfo(int ID) {
    if (ID < 0 || ID >= static_cast<int>(armorTypeList.size())) {
        engine::Debug::Log("ArmorType requested does not exist");
        return nullptr;
    }
    // Points into the static list, so don't keep it across a Reset or another load.
    return &armorTypeList[static_cast<std::size_t>(ID)];
}

const DamageType* DamageTable::GetDamageTypeInfo(int ID) {
    if (ID < 0 || ID >= static_cast<int>(damageTypeList.size())) {
        engine::Debug::Log("DamageType requested does not exist");
        return nullptr;
    }
    return &damageTypeList[static_cast<std::size_t>(ID)];
}

void DamageTable::Reset() {
    armorTypeList.clear();
    damageTypeList.clear();
}

}  // namespace game
