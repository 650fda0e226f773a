#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "battle/CreepFixture.h"
#include "battle/WaveGenerator.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"

using game::ProceduralUnitSetting;
using game::ProceduralVariable;
using game::SubWave;
using game::Wave;
using game::WaveGenerator;

namespace {

// A variable that gives exactly `value` at every wave (no growth, no deviation).
ProceduralVariable Fixed(float value) {
    ProceduralVariable variable(value, 1000);
    variable.incMultiplier = 0;
    variable.devMultiplier = 0;
    variable.minValue = 0;
    return variable;
}

class WaveGeneratorTest : public creeptest::CreepFixture {
  protected:
    // A generator with `paths` paths and one creep kind, making `subWaves`
    // sub-waves of `creeps` creeps in all.
    WaveGenerator MakeGenerator(int paths, int subWaves, int creeps) {
        WaveGenerator generator;
        for (int i = 0; i < paths; ++i) {
            generator.pathList.emplace_back(
                MakePath("Path" + std::to_string(i), {{0, 0, 0}, {0, 0, 10}}));
        }
        generator.subWaveCount = Fixed(static_cast<float>(subWaves));
        generator.unitCount = Fixed(static_cast<float>(creeps));
        ProceduralUnitSetting setting;
        setting.unit = MakeCreepTemplate("Runner")->gameObject();
        generator.unitSettingList.push_back(setting);
        return generator;
    }

    static std::vector<int> Counts(const Wave& wave) {
        std::vector<int> counts;
        for (const SubWave& subWave : wave.subWaveList) {
            counts.push_back(subWave.count);
        }
        return counts;
    }
};

TEST_F(WaveGeneratorTest, ValueAtWaveGrowsDeviatesAndIsClamped) {
    struct Case {
        double draw;
        float minValue, maxValue;
        float expected;
    };
    // Start 5, increase 1, deviation 0.2 at wave 10: 15 x (1 + [-0.2, 0.2]).
    const Case cases[] = {
        {0.0, 1, 50, 12.0f},  {0.5, 1, 50, 15.0f},
        {1.0, 1, 50, 18.0f},  {0.5, 1, 14, 14.0f},  // the maximum holds
        {0.0, 16, 50, 16.0f},                       // so does the minimum
    };
    for (const Case& c : cases) {
        ProceduralVariable variable;
        variable.minValue = c.minValue;
        variable.maxValue = c.maxValue;
        engine::Random::SetScript({c.draw});
        EXPECT_NEAR(variable.GetValueAtWave(10), c.expected, 1e-4) << "draw " << c.draw;
        EXPECT_EQ(engine::Random::ScriptRemaining(), 0u);
    }
    engine::Random::InitState(11);
    const ProceduralVariable variable;
    for (int i = 0; i < 200; ++i) {
        const float value = variable.GetValueAtWave(10);
        ASSERT_GE(value, 12.0f);
        ASSERT_LE(value, 18.0f);
    }
}

TEST_F(WaveGeneratorTest, SevenCreepsOverThreeSubWavesGiveEachAtLeastOne) {
    WaveGenerator generator = MakeGenerator(1, 3, 7);
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        engine::Random::InitState(seed);
        const std::optional<Wave> wave = generator.Generate(0);
        ASSERT_TRUE(wave.has_value());
        const std::vector<int> counts = Counts(*wave);
        ASSERT_EQ(counts.size(), 3u);
        EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 7) << "seed " << seed;
        for (int count : counts) {
            EXPECT_GE(count, 1) << "seed " << seed;
        }
    }
}

TEST_F(WaveGeneratorTest, DrawsComeInTheirOrderAndShapeTheWave) {
    WaveGenerator generator = MakeGenerator(3, 3, 7);
    generator.waveSpacingTimeMin = 4;
    generator.waveSpacingTimeMax = 6;
    generator.rscSettingList = {Fixed(30), Fixed(2)};
    ProceduralUnitSetting& setting = generator.unitSettingList[0];
    setting.HP = Fixed(40);
    setting.shield = Fixed(3);
    setting.speed = Fixed(2);
    setting.interval = Fixed(0.1f);  // below the quarter second every sub-wave keeps

    const std::vector<double> draws = {
        0.0, 0.0,  // sub-wave count and creep count
        // per sub-wave: creep kind, HP, shield, speed, interval, delay
        0.3, 0.0, 0.0, 0.0, 0.0, 0.9,   //
        0.3, 0.0, 0.0, 0.0, 0.0, 0.5,   //
        0.3, 0.0, 0.0, 0.0, 0.0, 0.25,  //
        0.0,                            // the wave's first path: index 0
        0.9, 0.1, 0.1,                  // one step further for sub-wave 0 only
        0.9, 0.0, 0.5,                  // creeps beyond the first of each: 2, 0, 1
        0.9,                            // and 2 again, but only 1 is left
        0.5, 0.0,                       // spacing between waves, share of the walk
        0.0, 0.0,                       // clearing reward per resource
    };
    engine::Random::SetScript(draws);
    const std::optional<Wave> wave = generator.Generate(4);
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(engine::Random::ScriptRemaining(), 0u);

    EXPECT_EQ(wave->waveID, 4);
    EXPECT_EQ(Counts(*wave), std::vector<int>({4, 1, 2}));
    // Path 0, stepped on to 1; path 0; path 0 again, which steps aside once to 1.
    EXPECT_EQ(wave->subWaveList[0].path.get(), generator.pathList[1].get());
    EXPECT_EQ(wave->subWaveList[1].path.get(), generator.pathList[0].get());
    EXPECT_EQ(wave->subWaveList[2].path.get(), generator.pathList[1].get());
    // Delays: 0 for the first, then [1, 3] times the sub-wave's position.
    EXPECT_FLOAT_EQ(wave->subWaveList[0].delay, 0.0f);
    EXPECT_FLOAT_EQ(wave->subWaveList[1].delay, 2.0f);
    EXPECT_FLOAT_EQ(wave->subWaveList[2].delay, 3.0f);
    for (const SubWave& subWave : wave->subWaveList) {
        EXPECT_EQ(subWave.unit.get(), setting.unit.get());
        EXPECT_EQ(subWave.unitC.get(), setting.unit->GetComponent<game::UnitCreep>());
        EXPECT_FLOAT_EQ(subWave.overrideHP, 40.0f);
        EXPECT_FLOAT_EQ(subWave.overrideShield, 3.0f);
        EXPECT_FLOAT_EQ(subWave.overrideMoveSpd, 2.0f);
        EXPECT_FLOAT_EQ(subWave.interval, 0.25f);
    }
    // Longest release 3 + 0.25 x 1 (or 0.25 x 3 = 0.75), spacing 5, no walk.
    EXPECT_FLOAT_EQ(wave->CalculateSpawnDuration(), 3.25f);
    EXPECT_NEAR(wave->duration, 3.25f + 5.0f, 1e-4);
    EXPECT_EQ(wave->rscGainList, std::vector<int>({30, 2}));
}

TEST_F(WaveGeneratorTest, PathChoiceWrapsAndKeepsToOnePathWhenNotSpreading) {
    struct Case {
        bool utiliseAll;
        double start;  // 0.9 of 3 paths is the last one
        std::vector<double> stepDraws;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // From the last path one step further wraps to the first.
        {false, 0.9, {0.9, 0.1}, {0, 2}},
        // Spreading: the second sub-wave steps aside from the used path.
        {true, 0.9, {0.1, 0.1}, {2, 0}},
        // Not spreading: both keep the same path.
        {false, 0.5, {0.1, 0.1}, {1, 1}},
    };
    for (const Case& c : cases) {
        Restart();
        ResetGame();
        WaveGenerator generator = MakeGenerator(3, 2, 2);
        generator.utiliseAllPath = c.utiliseAll;
        std::vector<double> draws(2 + 2 * 6, 0.0);
        draws.push_back(c.start);
        draws.insert(draws.end(), c.stepDraws.begin(), c.stepDraws.end());
        draws.insert(draws.end(), {0.0, 0.0});  // spacing and walk share
        engine::Random::SetScript(draws);
        const std::optional<Wave> wave = generator.Generate(0);
        ASSERT_TRUE(wave.has_value());
        EXPECT_EQ(engine::Random::ScriptRemaining(), 0u);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(wave->subWaveList[i].path.get(),
                      generator.pathList[static_cast<std::size_t>(c.expected[i])].get())
                << "utiliseAll " << c.utiliseAll << " sub-wave " << i;
        }
    }
}

TEST_F(WaveGeneratorTest, SimilarSubWavesAreClonesSharingTheCreepsEvenly) {
    WaveGenerator generator = MakeGenerator(1, 3, 7);
    generator.similarSubWave = true;
    generator.unitSettingList[0].HP = Fixed(25);
    const std::optional<Wave> wave = generator.Generate(0);
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(Counts(*wave), std::vector<int>({2, 2, 2}));  // 7 / 3, the rest is dropped
    for (const SubWave& subWave : wave->subWaveList) {
        EXPECT_FLOAT_EQ(subWave.overrideHP, 25.0f);
        EXPECT_FLOAT_EQ(subWave.delay, 0.0f);  // the first sub-wave's, cloned
    }
}

TEST_F(WaveGeneratorTest, SubWavesNeverOutnumberTheCreeps) {
    WaveGenerator generator = MakeGenerator(1, 4, 2);
    const std::optional<Wave> wave = generator.Generate(0);
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(Counts(*wave), std::vector<int>({1, 1}));
}

TEST_F(WaveGeneratorTest, CreepKindsFollowTheirFirstWaveWithFallbacks) {
    struct Case {
        std::vector<bool> enabled;
        std::vector<int> minWave;
        int waveID;
        int expectedKind;
    };
    const Case cases[] = {
        {{true, true}, {0, 3}, 1, 0},    // wave 2: only the first kind is allowed yet
        {{true, true}, {0, 3}, 2, -1},   // wave 3: both, by the draw
        {{true, true}, {5, 4}, 0, 1},    // none yet: the earliest enabled one
        {{false, true}, {1, 9}, 0, 1},   // the earliest among the enabled
        {{false, false}, {1, 2}, 0, 0},  // none enabled: the first
    };
    for (const Case& c : cases) {
        Restart();
        ResetGame();
        WaveGenerator generator = MakeGenerator(1, 1, 1);
        generator.unitSettingList.clear();
        for (std::size_t i = 0; i < c.enabled.size(); ++i) {
            ProceduralUnitSetting setting;
            setting.unit = MakeCreepTemplate("Kind" + std::to_string(i))->gameObject();
            setting.enabled = c.enabled[i];
            setting.minWave = c.minWave[i];
            generator.unitSettingList.push_back(setting);
        }
        if (c.expectedKind >= 0) {
            const std::optional<Wave> wave = generator.Generate(c.waveID);
            ASSERT_TRUE(wave.has_value());
            EXPECT_EQ(
                wave->subWaveList[0].unit.get(),
                generator.unitSettingList[static_cast<std::size_t>(c.expectedKind)].unit.get())
                << "wave " << c.waveID + 1;
            continue;
        }
        // Both kinds available: the kind draw decides.
        for (std::size_t kind = 0; kind < 2; ++kind) {
            std::vector<double> draws = {0.0, 0.0, kind == 0 ? 0.2 : 0.8};
            draws.resize(draws.size() + 5 + 2 + 2, 0.0);
            engine::Random::SetScript(draws);
            const std::optional<Wave> wave = generator.Generate(c.waveID);
            ASSERT_TRUE(wave.has_value());
            EXPECT_EQ(wave->subWaveList[0].unit.get(), generator.unitSettingList[kind].unit.get());
        }
    }
}

TEST_F(WaveGeneratorTest, InitFitsTheResourceSettingsAndDropsMissingPaths) {
    MakeBattle();
    WaveGenerator generator = MakeGenerator(2, 1, 1);
    generator.rscSettingList = {Fixed(1), Fixed(2), Fixed(3)};
    engine::DestroyImmediate(generator.pathList[0]->gameObject());
    generator.Init();
    ASSERT_EQ(generator.rscSettingList.size(), 2u);  // one per resource of the database
    EXPECT_FLOAT_EQ(generator.rscSettingList[1].startValue, 2.0f);
    ASSERT_EQ(generator.pathList.size(), 1u);
    EXPECT_EQ(generator.pathList[0]->gameObject()->name(), "Path1");

    generator.rscSettingList.clear();
    generator.Init();
    ASSERT_EQ(generator.rscSettingList.size(), 2u);
    EXPECT_FLOAT_EQ(generator.rscSettingList[0].startValue, 0.0f);
    EXPECT_FLOAT_EQ(generator.rscSettingList[0].maxValue, 0.0f);
}

TEST_F(WaveGeneratorTest, WithoutPathsThereIsNoWave) {
    WaveGenerator generator = MakeGenerator(0, 1, 1);
    engine::LogCapture log;
    EXPECT_FALSE(generator.Generate(0).has_value());
    EXPECT_TRUE(log.Contains("no path at all"));
}

TEST_F(WaveGeneratorTest, WaveCloneCopiesTheSubWavesAndResourcesButNotTheCounters) {
    Wave wave;
    wave.duration = 7;
    wave.scoreGain = 40;
    wave.rscGainList = {3, 4};
    wave.subWaveList[0].count = 5;
    wave.activeUnitCount = 2;
    wave.cleared = true;
    Wave copy = wave.Clone();
    EXPECT_FLOAT_EQ(copy.duration, 7.0f);
    EXPECT_EQ(copy.scoreGain, 40);
    EXPECT_EQ(copy.rscGainList, std::vector<int>({3, 4}));
    ASSERT_EQ(copy.subWaveList.size(), 1u);
    EXPECT_EQ(copy.subWaveList[0].count, 5);
    EXPECT_EQ(copy.activeUnitCount, 0);
    EXPECT_FALSE(copy.cleared);
    copy.rscGainList[0] = 9;
    copy.subWaveList[0].count = 1;
    EXPECT_EQ(wave.rscGainList[0], 3);
    EXPECT_EQ(wave.subWaveList[0].count, 5);

    // The longest release: delay plus the intervals between its creeps.
    wave.subWaveList = {SubWave{}, SubWave{}};
    wave.subWaveList[0].count = 4;  // 0 + 1 x 3
    wave.subWaveList[1].delay = 2.5f;
    wave.subWaveList[1].count = 2;
    wave.subWaveList[1].interval = 0.5f;  // 2.5 + 0.5
    EXPECT_FLOAT_EQ(wave.CalculateSpawnDuration(), 3.0f);
    wave.subWaveList.clear();
    EXPECT_FLOAT_EQ(wave.CalculateSpawnDuration(), 0.0f);
}

}  // namespace
