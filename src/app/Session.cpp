#include "app/Session.h"

#include <cstdio>

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/data/Assets.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/store/CurrencyStore.h"
#include "platform/store/LevelStore.h"
#include "platform/store/PlayerDatabase.h"
#include "platform/store/SettingsStore.h"
#include "toolkit/Loom.h"

namespace game {

bool StartSession(const CommandLine& line) {
    if (!line.assetsDir.empty()) {
        engine::Assets::SetRoot(line.assetsDir);
    }
    if (!line.dataDir.empty()) {
        engine::PlayerDatabase::SetDataFolder(line.dataDir);
    }
    if (line.seed) {
        engine::Random::InitState(*line.seed);
    }
    const std::string& root = engine::Assets::Root();
    // The stores report their own trouble; a game without level data still
    // runs its scenes.
    if (auto levels = engine::LevelStore::Init(root + "/levels.json"); !levels.ok()) {
        engine::Debug::LogWarning("Level list: " + levels.error().ToString());
    }
    if (auto catalogue = engine::CurrencyStore::LoadCatalogue(root + "/catalogue.json");
        !catalogue.ok()) {
        engine::Debug::LogWarning("Item catalogue: " + catalogue.error().ToString());
    }
    // The main-thread queue's object is made here, on the main thread, before
    // any worker can hand work back.
    sdk::Loom::Initialize();
    engine::LevelStore::SetSceneLoader(
        [](const std::string& scene) { engine::SceneManager::LoadSceneAsync(scene); });
    return true;
}

void EndSession() {
    if (auto saved = engine::SettingsStore::Save(); !saved.ok()) {
        std::fprintf(stderr, "rampart: settings were not saved: %s\n",
                     saved.error().ToString().c_str());
    }
    sdk::LoomQueue::Reset();
    engine::Engine::Reset();
    // Last, after the objects whose destruction may still write to the stores;
    // closing folds the write-ahead log into the database file.
    engine::PlayerDatabase::Close();
}

}  // namespace game
