#pragma once

#include <vector>

#include "platform/scene/GameObject.h"

namespace game {

class UnitTower;

// The tower database: one template object under "DB_Rampart/TowerDB" listing
// every tower template. The loaded object is shared for the process, so
// changes to it or to its templates persist.
class TowerDB : public engine::Behaviour {
    ENGINE_COMPONENT(TowerDB)
  public:
    std::vector<engine::Ref<UnitTower>> towerList;

    void Fields(engine::FieldVisitor& v) override;

    // Null (with a warning) when the database cannot be loaded.
    static TowerDB* LoadDB();
    // The database's own list (empty without one).
    static std::vector<engine::Ref<UnitTower>>& Load();
};

}  // namespace game
