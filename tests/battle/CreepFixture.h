#pragma once

// A battle to send creeps through: the combat fixture plus the game's
// packaged resource database (two kinds), paths of plain waypoints built in
// code, creep templates and a spawner, and counters of the hub's creep and
// wave events.

#include <functional>
#include <string>
#include <vector>

#include "battle/BuildManager.h"
#include "battle/GameControl.h"
#include "battle/PathFinder.h"
#include "battle/PathTD.h"
#include "battle/Rampart.h"
#include "battle/ResourceDB.h"
#include "battle/ResourceManager.h"
#include "battle/SpawnManager.h"
#include "battle/UnitCreep.h"
#include "combat/CombatFixture.h"
#include "platform/data/Assets.h"
#include "platform/runtime/Time.h"

namespace creeptest {

class CreepFixture : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        UseResources();
    }

    // A fresh battle within one test, for table cases that each need their own.
    void NextCase() {
        Restart();
        ResetGame();
        UseResources();
        newWaves.clear();
        clearedWaves.clear();
        spawnTimers.clear();
        enableSpawns.clear();
        lifeChanges.clear();
        gameOvers.clear();
        arrivals = kills = 0;
    }

    static void UseResources() {
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
        ASSERT_NE(game::ResourceDB::Load(), nullptr);
        for (game::Rsc& rsc : *game::ResourceDB::Load()) {
            rsc.value = 0;
        }
    }
    // A path of plain waypoints in walking order, not yet initialised (the
    // battle control's creation does that).
    static game::PathTD* MakePath(const std::string& name,
                                  const std::vector<engine::Vector3>& points,
                                  float dynamicOffset = 0) {
        engine::GameObject* object = engine::GameObject::Create(name);
        auto* path = object->AddComponent<game::PathTD>();
        path->createPathLine = false;
        path->dynamicOffset = dynamicOffset;
        for (std::size_t i = 0; i < points.size(); ++i) {
            engine::GameObject* waypoint =
                engine::GameObject::Create(name + "_WP" + std::to_string(i));
            waypoint->transform()->SetPosition(points[i]);
            path->wpList.emplace_back(waypoint->transform());
        }
        return path;
    }

    // The battle control (which initialises the paths and the resources) and
    // a resource manager starting from zero of both kinds.
    game::GameControl* MakeBattle(int life = 20) {
        engine::GameObject::Create("ResourceManager")->AddComponent<game::ResourceManager>();
        engine::GameObject* object = engine::GameObject::Create("GameControl");
        object->SetActive(false);
        auto* control = object->AddComponent<game::GameControl>();
        control->playerLife = life;
        object->SetActive(true);
        Listen();
        return control;
    }

    // A dormant creep template for the pool to clone.
    static game::UnitCreep* MakeCreepTemplate(
        const std::string& name,
        const std::function<void(game::UnitCreep&)>& setup = [](game::UnitCreep&) {}) {
        engine::GameObject* object = MakeTemplate(name);
        auto* creep = object->AddComponent<game::UnitCreep>();
        creep->stats.push_back(game::UnitStat{});
        creep->defaultHP = 100;
        setup(*creep);
        return creep;
    }

    // A spawner set up by `setup` before its first frame.
    static game::SpawnManager* MakeSpawner(const std::function<void(game::SpawnManager&)>& setup) {
        engine::GameObject* object = engine::GameObject::Create("SpawnManager");
        auto* spawner = object->AddComponent<game::SpawnManager>();
        setup(*spawner);
        return spawner;
    }

    // One wave of one sub-wave.
    static game::Wave OneSubWave(game::UnitCreep* creep, int count, float interval = 1,
                                 float duration = 10) {
        game::Wave wave;
        wave.duration = duration;
        wave.subWaveList[0].unit = creep->gameObject();
        wave.subWaveList[0].count = count;
        wave.subWaveList[0].interval = interval;
        return wave;
    }

    // The live creeps in the scene.
    static std::vector<game::UnitCreep*> LiveCreeps() {
        std::vector<game::UnitCreep*> live;
        for (game::UnitCreep* creep : engine::FindObjectsOfType<game::UnitCreep>()) {
            if (!creep->destroyed) {
                live.push_back(creep);
            }
        }
        return live;
    }

    static std::vector<int> Resources() {
        std::vector<int> values;
        for (const game::Rsc& rsc : game::ResourceManager::GetResourceList()) {
            values.push_back(rsc.value);
        }
        return values;
    }

    void Listen() {
        subscriptions_.push_back(
            game::Rampart::onNewWaveE.Subscribe([this](int wave) { newWaves.push_back(wave); }));
        subscriptions_.push_back(game::Rampart::onWaveClearedE.Subscribe(
            [this](int wave) { clearedWaves.push_back(wave); }));
        subscriptions_.push_back(game::Rampart::onSpawnTimerE.Subscribe(
            [this](float seconds) { spawnTimers.push_back(seconds); }));
        subscriptions_.push_back(
            game::Rampart::onEnableSpawnE.Subscribe([this] { enableSpawns.push_back(Now()); }));
        subscriptions_.push_back(
            game::Rampart::onCreepDestinationE.Subscribe([this](game::UnitCreep*) { ++arrivals; }));
        subscriptions_.push_back(
            game::Rampart::onCreepDestroyedE.Subscribe([this](game::UnitCreep*) { ++kills; }));
        subscriptions_.push_back(game::Rampart::onLifeE.Subscribe(
            [this](int change) { lifeChanges.push_back(change); }));
        subscriptions_.push_back(
            game::Rampart::onGameOverE.Subscribe([this](bool won) { gameOvers.push_back(won); }));
    }

    static float Now() { return engine::Time::time(); }

    std::vector<int> newWaves;
    std::vector<int> clearedWaves;
    std::vector<float> spawnTimers;
    std::vector<float> enableSpawns;
    std::vector<int> lifeChanges;
    std::vector<bool> gameOvers;
    int arrivals = 0;
    int kills = 0;

  private:
    std::vector<engine::Subscription> subscriptions_;
};

}  // namespace creeptest
