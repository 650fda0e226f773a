#pragma once

// A battle scene for the placement and routing tests, built in code: a camera
// looking straight down, platforms made of unit boxes scaled to their tiles
// (their top at y 0.5), paths of waypoints, a path finder without smoothing,
// tower templates, and the managers, with two resources of 100 each.

#include <string>
#include <vector>

#include "battle/BuildManager.h"
#include "battle/GameControl.h"
#include "battle/IndicatorControl.h"
#include "battle/PathFinder.h"
#include "battle/PathTD.h"
#include "battle/PlatformTD.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "battle/SpawnManager.h"
#include "battle/SubPath.h"
#include "battle/UnitTower.h"
#include "combat/CombatFixture.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

namespace placementtest {

class PlacementFixture : public combattest::CombatFixture {
  protected:
    static constexpr float kGrid = 1.5f;

    void SetUp() override {
        CombatFixture::SetUp();
        // The towers come from the test, not from a packaged database.
        game::Rampart::init = true;
        engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform()->SetPositionAndRotation({0, 30, 0},
                                                          engine::Quaternion::Euler(90, 0, 0));
        camera = cameraObject->AddComponent<engine::Camera>();
        finder = engine::GameObject::Create("PathFinder")->AddComponent<game::PathFinder>();
        finder->pathSmoothing = game::_PathSmoothing::Off;
        changes = game::SubPath::onPathChangedE.Subscribe(
            [this](game::SubPath* subPath) { changed.push_back(subPath); });
    }

    void TearDown() override {
        changes.Reset();
        CombatFixture::TearDown();
    }

    // A platform of a unit box, before the build manager lays it out.
    static game::PlatformTD* Platform(const std::string& name, const engine::Vector3& position,
                                      const engine::Vector3& scale, float yaw = 0) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetLayer(game::Rampart::GetLayerPlatform());
        object->transform()->SetPositionAndRotation(position, engine::Quaternion::Euler(0, yaw, 0));
        object->transform()->SetLocalScale(scale);
        object->AddComponent<engine::BoxCollider>();
        return object->AddComponent<game::PlatformTD>();
    }

    static engine::Transform* Waypoint(const engine::Vector3& position) {
        engine::GameObject* object = engine::GameObject::Create("Waypoint");
        object->transform()->SetPosition(position);
        return object->transform();
    }

    // A path from `from` across the platform to `to`, without a path line.
    static game::PathTD* PathAcross(game::PlatformTD* platform, const engine::Vector3& from,
                                    const engine::Vector3& to) {
        game::PathTD* path = engine::GameObject::Create("Path")->AddComponent<game::PathTD>();
        path->createPathLine = false;
        path->wpList = {Waypoint(from), platform->transform(), Waypoint(to)};
        return path;
    }

    // A dormant tower template with a one-unit box, costing `cost`.
    static game::UnitTower* Template(const std::string& name, int scaffoldID,
                                     game::_TowerType type = game::_TowerType::Turret,
                                     std::vector<int> cost = {10, 0}) {
        engine::GameObject* object = MakeTemplate(name);
        object->AddComponent<engine::BoxCollider>();
        auto* tower = object->AddComponent<game::UnitTower>();
        tower->unitName = name;
        tower->scaffoldID = scaffoldID;
        tower->towerType = type;
        game::UnitStat stat;
        stat.cost = std::move(cost);
        stat.buildDuration = 0;
        tower->stats = {stat};
        return tower;
    }

    // The battle control's start-up over what the test placed, with a build
    // manager set up by `setup`, then the first frame (samples, masks).
    template <class F>
    game::BuildManager* Battle(const std::vector<game::UnitTower*>& towers, F setup) {
        game::Rampart::towerDBList.assign(towers.begin(), towers.end());
        engine::GameObject* object = engine::GameObject::Create("BuildManager");
        object->SetActive(false);
        game::BuildManager* manager = object->AddComponent<game::BuildManager>();
        setup(*manager);
        object->SetActive(true);
        engine::GameObject::Create("Indicators")->AddComponent<game::IndicatorControl>();
        engine::GameObject::Create("GameControl")->AddComponent<game::GameControl>();

        auto* resources =
            engine::GameObject::Create("ResourceManager")->AddComponent<game::ResourceManager>();
        resources->rscList.resize(2);
        for (int i = 0; i < 2; ++i) {
            resources->rscList[static_cast<std::size_t>(i)].ID = i;
            resources->rscList[static_cast<std::size_t>(i)].value = 100;
        }
        game::ResourceManager::instance = resources;

        engine::GameObject* spawnerObject = engine::GameObject::Create("Spawner");
        spawnerObject->SetActive(false);
        spawner = spawnerObject->AddComponent<game::SpawnManager>();
        game::SpawnManager::instance = spawner;
        Frame();
        return manager;
    }
    game::BuildManager* Battle(const std::vector<game::UnitTower*>& towers) {
        return Battle(towers, [](game::BuildManager&) {});
    }

    // The screen point over a spot of a platform's top.
    engine::Vector3 Screen(float x, float z) const {
        return camera->WorldToScreenPoint({x, 0.5f, z});
    }

    static std::vector<int> Resources() {
        std::vector<int> values;
        for (const game::Rsc& rsc : game::ResourceManager::GetResourceList()) {
            values.push_back(rsc.value);
        }
        return values;
    }

    engine::Camera* camera = nullptr;
    game::PathFinder* finder = nullptr;
    game::SpawnManager* spawner = nullptr;
    // Every sub-path whose route was replaced, in order.
    std::vector<game::SubPath*> changed;
    engine::Subscription changes;
};

}  // namespace placementtest
