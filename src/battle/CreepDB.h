#pragma once

#include <vector>

#include "platform/scene/GameObject.h"

namespace game {

class UnitCreep;

// The creep database: one template object under "DB_Rampart/CreepDB" listing
// every creep template in database order. The loaded object is shared for the
// process, so changes to it or to its templates persist. The battle takes its
// creeps from the waves; this list serves tools and the shell.
class CreepDB : public engine::Behaviour {
    ENGINE_COMPONENT(CreepDB)
  public:
    std::vector<engine::Ref<UnitCreep>> creepList;

    void Fields(engine::FieldVisitor& v) override;

    // Null (with a warning) when the database cannot be loaded.
    static CreepDB* LoadDB();
    // The database's own list (empty without one).
    static std::vector<engine::Ref<UnitCreep>>& Load();
    // The first template of the list; null when the list is empty.
    static UnitCreep* GetFirstScaffold();
};

}  // namespace game
