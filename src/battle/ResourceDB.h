#pragma once

// The packaged list of resource kinds, "DB_Rampart/ResourceDB", shared by every
// level: their order is the order of every cost, reward and refund list.

#include <vector>

#include "battle/Rsc.h"
#include "platform/scene/GameObject.h"

namespace game {

class ResourceDB : public engine::Behaviour {
    ENGINE_COMPONENT(ResourceDB)
  public:
    std::vector<Rsc> rscList;

    void Fields(engine::FieldVisitor& v) override;

    // The packaged list itself (changes to it last for the process), or
    // nullptr when the database is missing.
    static std::vector<Rsc>* Load();
    // Clones of the packaged list; empty when the database is missing.
    static std::vector<Rsc> LoadClone();
};

}  // namespace game
