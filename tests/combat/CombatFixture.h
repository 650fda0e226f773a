#pragma once

// A fresh battle for every test: the engine's fixture plus the game's process
// state (hub handlers, databases, armour table, manager instances, the
// collision world) and a seeded random source. Helpers build units in code.

#include <string>
#include <vector>

#include "battle/BattleProcessState.h"
#include "battle/GameControl.h"
#include "battle/ObjectPoolManager.h"
#include "battle/Rampart.h"
#include "battle/UnitTower.h"
#include "combat/DamageTable.h"
#include "combat/PerkManager.h"
#include "combat/TextOverlay.h"
#include "combat/Unit.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace combattest {

class CombatFixture : public enginetest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetGame();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        ResetGame();
    }

    static void ResetGame() {
        game::ResetBattleProcessState();
        engine::Random::InitState(7);
    }

    // A unit of the type at a position on a layer, with a sphere collider so
    // that range queries find it. Not yet started: callers set fields, then Init.
    template <class T = game::Unit>
    static T* MakeUnit(const std::string& name, const engine::Vector3& position, int layer,
                       float hp = 100) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetLayer(layer);
        object->transform()->SetPosition(position);
        object->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        T* unit = object->template AddComponent<T>();
        unit->defaultHP = hp;
        unit->stats.push_back(game::UnitStat{});
        unit->Init();
        return unit;
    }

    // A dormant template made in code, as a packaged one would load: in no
    // scene, never woken, the source of pool clones.
    static engine::GameObject* MakeTemplate(const std::string& name) {
        engine::GameObject* object = engine::World::NewObject(name);
        engine::World::PlaceAsRoot(*object, nullptr);
        return object;
    }

    // The built towers of the scene: no drag-and-drop sample, whether it
    // waits inactive or follows a drag.
    static std::vector<game::UnitTower*> BuiltTowers() {
        std::vector<game::UnitTower*> built;
        for (game::UnitTower* tower : engine::FindObjectsOfType<game::UnitTower>()) {
            if (!tower->IsSampleTower()) {
                built.push_back(tower);
            }
        }
        return built;
    }

    static int CreepLayer() { return game::Rampart::GetLayerCreep(); }
    static int TowerLayer() { return game::Rampart::GetLayerTower(); }
    static engine::LayerMask CreepMask() { return engine::LayerMask::Of({CreepLayer()}); }
};

}  // namespace combattest
