#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "battle/Rampart.h"
#include "battle/SpawnManager.h"
#include "platform/scene/World.h"
#include "support/ShippedScenarioFixture.h"
#include "support/SteadyBattle.h"
#include "support/alloc/AllocationCounter.h"

// Once the sample battle has warmed up, its frames (the fixed steps, the
// frame updates and routines, the interface, without a renderer) make no heap
// allocation: pooled objects, kept buffers and recycled blocks carry the
// battle. A frame that allocates shows here, by wave.

namespace {

using SteadyBattleFrame = ShippedScenarioFixture;

TEST_F(SteadyBattleFrame, MakesNoHeapAllocation) {
    ASSERT_EQ(steadybattle::StartSteady(), "");

    // What happens in the counted frames, to show that they are a battle.
    long hits = 0;
    long kills = 0;
    engine::Subscription hitCount =
        game::Rampart::onUnitDamagedE.Subscribe([&hits](game::Unit*) { ++hits; });
    engine::Subscription killCount =
        game::Rampart::onCreepDestroyedE.Subscribe([&kills](game::UnitCreep*) { ++kills; });
    const int spawnedBefore = game::SpawnManager::GetTotalSpawnCount();
    const std::size_t objectsBefore = engine::World::objectCount();

    constexpr int kWaves = steadybattle::kEndSteadyWave - steadybattle::kFirstSteadyWave;
    std::vector<long long> byWave(kWaves, 0);
    std::vector<int> framesByWave(kWaves, 0);
    long long total = 0;
    int frames = 0;
    while (steadybattle::CurrentWave() < steadybattle::kEndSteadyWave) {
        ASSERT_FALSE(game::GameControl::IsGameOver()) << "the battle ended after " << frames;
        ASSERT_LT(frames, steadybattle::kFramesPerWaveBound * kWaves) << "the waves do not end";
        const auto wave =
            static_cast<std::size_t>(steadybattle::CurrentWave() - steadybattle::kFirstSteadyWave);
        long long made = 0;
        {
            alloccount::AllocationCounter counter;
            steadybattle::Frame();
            made = counter.allocations();
        }
        byWave[wave] += made;
        framesByWave[wave] += 1;
        total += made;
        ++frames;
    }

    std::ostringstream breakdown;
    for (int i = 0; i < kWaves; ++i) {
        breakdown << "\n  wave " << steadybattle::kFirstSteadyWave + i + 1 << ": "
                  << byWave[static_cast<std::size_t>(i)] << " in "
                  << framesByWave[static_cast<std::size_t>(i)] << " frames";
    }
    EXPECT_EQ(total, 0) << "allocations over " << frames << " frames:" << breakdown.str();

    EXPECT_GT(game::SpawnManager::GetTotalSpawnCount() - spawnedBefore, 40);
    EXPECT_GT(kills, 40);
    EXPECT_GT(hits, 1000);
    // The pool carried every creep: the battle holds the objects it held.
    EXPECT_EQ(engine::World::objectCount(), objectsBefore);
}

}  // namespace
