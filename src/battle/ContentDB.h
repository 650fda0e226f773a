#pragma once

#include <filesystem>
#include <string>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"

namespace game {

// The component T of the database template at the asset path ("DB_Rampart/
// TowerDB"), or null with a warning. A level pack without the file is
// content, not a broken file: that is a warning naming the path rather than
// the loader's error.
template <class T>
T* LoadContentDB(const std::string& path, const std::string& what) {
    const std::filesystem::path file =
        std::filesystem::path(engine::Assets::Root()) / (path + ".json");
    if (!std::filesystem::exists(file)) {
        engine::Debug::LogWarning(what + " not found at " + path);
        return nullptr;
    }
    T* db = engine::Assets::Load<T>(path);
    if (db == nullptr) {
        engine::Debug::LogWarning(what + " missing from " + path);
    }
    return db;
}

}  // namespace game
