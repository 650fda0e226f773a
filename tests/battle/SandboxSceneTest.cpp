#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleProcessState.h"
#include "battle/BuildManager.h"
#include "battle/PlatformTD.h"
#include "battle/SpawnManager.h"
#include "battle/SubPath.h"
#include "battle/UnitCreep.h"
#include "battle/UnitTower.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Scene.h"

// The shipped sample battle, loaded from its file as the game loads it: the
// walkable Field platform must have its grid and route before any creep walks,
// since the battle's start-up lays the grid out when the scene wakes.

namespace {

class SandboxScene : public ::testing::Test {
  protected:
    void SetUp() override { Load(); }
    void TearDown() override {
        engine::Engine::Reset();
        game::ResetBattleProcessState();
        engine::Debug::SetEcho(true);
    }

    void Load() {
        engine::Engine::Reset();
        game::ResetBattleProcessState();
        engine::Debug::SetEcho(false);
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
        auto loaded = engine::SceneManager::LoadSceneNow("Sandbox");
        ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
        Frame();
        field = nullptr;
        for (game::PlatformTD* platform : engine::FindObjectsOfType<game::PlatformTD>()) {
            if (platform->gameObject()->name() == "Field") {
                field = platform;
            }
        }
        ASSERT_NE(field, nullptr);
    }

    static void Frame() { engine::Engine::Step(1.0 / 60.0); }

    static int ScaffoldIDOf(const std::string& unitName) {
        for (const auto& tower : game::BuildManager::instance->towerList) {
            if (tower && tower->unitName == unitName) {
                return tower->scaffoldID;
            }
        }
        return -1;
    }

    static engine::Vector3 ScreenPoint(const engine::Vector3& world) {
        return engine::Camera::main()->WorldToScreenPoint(world);
    }

    // Builds a Slow tower on the tile under the world point, as a tap does,
    // and takes its reach away: it stands in the creeps' way but chills
    // nobody, so only the detour shows in their walking time.
    static std::string BuildBlock(const engine::Vector3& world) {
        const int slow = ScaffoldIDOf("Slow1");
        game::BuildInfo info = game::BuildManager::CheckBuildPoint(ScreenPoint(world), slow);
        if (info.status != game::_TileStatus::Available) {
            return "refused";
        }
        for (std::size_t i = 0; i < game::BuildManager::instance->towerList.size(); ++i) {
            if (game::BuildManager::instance->towerList[i]->scaffoldID != slow) {
                continue;
            }
            std::string message = game::BuildManager::BuildTower(static_cast<int>(i), &info, -1);
            for (game::UnitTower* tower : engine::FindObjectsOfType<game::UnitTower>()) {
                for (auto& stat : tower->stats) {
                    stat.range = 0;
                }
            }
            return message;
        }
        return "no Slow tower";
    }

    // Calls the first wave and follows its first creep: the game-clock time
    // it spends between the Field's two edges (x = ±4.5).
    static double FirstCreepCrossingTime() {
        game::SpawnManager::Spawn();
        engine::Ref<game::UnitCreep> first;
        double entered = -1;
        bool west = false;  // seen west of the Field: the timing starts on the way in
        for (int frame = 0; frame < 60 * 120; ++frame) {
            Frame();
            if (!first) {
                auto creeps = engine::FindObjectsOfType<game::UnitCreep>();
                if (creeps.empty()) {
                    continue;
                }
                first = creeps.front();
            }
            game::UnitCreep* creep = first.get();
            if (creep == nullptr) {
                return -1;
            }
            const float x = creep->transform()->position().x;
            west = west || x < -4.5f;
            if (entered < 0 && west && x > -4.5f) {
                entered = engine::Time::timeAsDouble();
            } else if (entered >= 0 && x > 4.5f) {
                return engine::Time::timeAsDouble() - entered;
            }
        }
        return -1;
    }

    game::PlatformTD* field = nullptr;
};

TEST_F(SandboxScene, TheFieldIsAWalkableGridWithARouteAcrossIt) {
    ASSERT_TRUE(field->IsWalkable());
    ASSERT_NE(field->nodeGraph, nullptr);
    ASSERT_EQ(field->nodeGraph->size(), 36u);  // 9 × 9 units in tiles of 1.5
    for (const game::NodeTD& node : *field->nodeGraph) {
        EXPECT_TRUE(node.walkable) << "node " << node.ID;
    }
    ASSERT_EQ(field->subPathList.size(), 1u);
    const game::SubPath& crossing = *field->subPathList.front();
    ASSERT_NE(crossing.startN, nullptr);
    ASSERT_NE(crossing.endN, nullptr);
    // The route runs from the entry node to the exit node through the grid's
    // own nodes, not the provisional midpoint.
    ASSERT_GE(crossing.path.size(), 2u);
    EXPECT_LT(engine::Vector3::Distance(crossing.path.front(), crossing.startN->pos), 1e-3f);
    EXPECT_LT(engine::Vector3::Distance(crossing.path.back(), crossing.endN->pos), 1e-3f);
    for (const engine::Vector3& point : crossing.path) {
        EXPECT_LE(std::abs(point.x), 4.5f);
        EXPECT_LE(std::abs(point.z), 4.5f);
    }
}

TEST_F(SandboxScene, ABuildOnTheEntryTileIsRefusedAsBlocking) {
    const game::SubPath& crossing = *field->subPathList.front();
    ASSERT_NE(crossing.startN, nullptr);
    game::BuildInfo info = game::BuildManager::CheckBuildPoint(ScreenPoint(crossing.startN->pos),
                                                               ScaffoldIDOf("Slow1"));
    EXPECT_EQ(info.status, game::_TileStatus::Blocked);
}

TEST_F(SandboxScene, AColumnOfTowersAcrossTheMiddleLengthensACreepsCrossing) {
    const double open = FirstCreepCrossingTime();
    ASSERT_GT(open, 0);

    Load();
    // A column of towers at x = -0.75, open only at the top row.
    for (float z : {-3.75f, -2.25f, -0.75f, 0.75f, 2.25f}) {
        EXPECT_EQ(BuildBlock({-0.75f, 0, z}), "") << "tower at z " << z;
    }
    // Slow towers take 0.8 s to build; the route changes as each is placed.
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
    }
    const double walled = FirstCreepCrossingTime();
    ASSERT_GT(walled, 0);
    // The detour to the top row and back adds about 4 units at 2.6 units a
    // second (measured: 3.6 s open, 5.3 s walled).
    EXPECT_GT(walled, open + 1.2) << "open " << open << " s, walled " << walled << " s";
}

}  // namespace
