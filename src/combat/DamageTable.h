#pragma once

// The armour table: one factor per armour type and damage type, shared by the
// whole game and loaded from the packaged table when a DamageTable is created.

#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace game {

struct DamageType {
    int ID = 0;
    std::string name;
    std::string icon;
    std::string desp;
    void Fields(engine::FieldVisitor& v);
};

struct ArmorType {
    int ID = 0;
    std::string name;
    std::string icon;
    std::string desp;
    // The factor for each damage type, in damage-type order.
    std::vector<float> modifiers;
    void Fields(engine::FieldVisitor& v);
};

// The packaged data holder, "DB_Rampart/DamageTableDB".
class DamageTableDB : public engine::Behaviour {
    ENGINE_COMPONENT(DamageTableDB)
  public:
    std::vector<ArmorType> armorTypeList;
    std::vector<DamageType> damageTypeList;

    void Fields(engine::FieldVisitor& v) override;
    // The table of the packaged template, or nullptr (logged) when it is missing.
    static DamageTableDB* LoadDB();
};

class DamageTable : public engine::Behaviour {
    ENGINE_COMPONENT(DamageTable)
  public:
    static inline std::vector<ArmorType> armorTypeList;
    static inline std::vector<DamageType> damageTypeList;

    void Awake() override { LoadScaffold(); }

    static void LoadScaffold();
    // 1 for indices past either list; negative indices count as 0.
    static float GetModifier(int armorID, int damageID);
    static const ArmorType* GetArmorTypeInfo(int ID);
    static const DamageType* GetDamageTypeInfo(int ID);
    static const std::vector<ArmorType>& GetAllArmorType() { return armorTypeList; }
    static const std::vector<DamageType>& GetAllDamageType() { return damageTypeList; }
    static void Reset();
};

}  // namespace game
