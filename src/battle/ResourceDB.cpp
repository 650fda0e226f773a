/*
 * Fetches the packaged resource list, either as a pointer into the loaded asset or, through
 * LoadClone, as a separate vector of clones that a level can change freely.
 */
#include "battle/ResourceDB.h"

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ResourceDB)

void ResourceDB::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("rscList", rscList);
}

std::vector<Rsc>* ResourceDB::Load() {
    ResourceDB* db = engine::Assets::Load<ResourceDB>("DB_Rampart/ResourceDB");
    if (db == nullptr) {
        engine::Debug::LogWarning("ResourceDB not found at DB_Rampart/ResourceDB");
        return nullptr;
    }
    return &db->rscList;
}

std::vector<Rsc> ResourceDB::LoadClone() {
    std::vector<Rsc> clones;
    // Load has already logged a missing database, so this simply leaves the clones empty.
    if (const std::vector<Rsc>* list = Load()) {
        clones.reserve(list->size());
        for (const Rsc& rsc : *list) {
            clones.push_back(rsc.Clone());
        }
    }
    return clones;
}

}  // namespace game
