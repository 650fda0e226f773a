/*
 * Drives the wave spawner through its static calls and checks when waves start, are cleared, pay
 * out and end the game. MakeLevel builds a spawner and a battle around it, a test then calls Spawn
 * or lets time pass, and the results are read from the lists of events the fixture records. Time
 * moves only when a test steps frames, so timings are compared with a tolerance of a few frames.
 * Wave numbers come in two forms: newWaves counts from 1, while clearedWaves, waveID and
 * GetCurrentWaveID count from 0.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/CreepFixture.h"
#include "combat/AbilityManager.h"
#include "platform/core/Debug.h"
#include "platform/data/SceneFile.h"
#include "platform/runtime/Time.h"

using game::_SpawnLimit;
using game::_SpawnMode;
using game::GameControl;
using game::SpawnManager;
using game::UnitCreep;
using game::Wave;

namespace {

// Adds a default path, a creep template and helpers for running waves to the creep fixture. A test
// that goes through several cases calls NextCase and then makes the path and template again,
// because the waves refer to them.
class SpawnManagerTest : public creeptest::CreepFixture {
  protected:
    void SetUp() override {
        CreepFixture::SetUp();
        // Long enough that nobody arrives unless a test wants it to.
        path = MakePath("Path", {{0, 0, 0}, {500, 0, 0}});
        runner = MakeCreepTemplate("Runner");
    }

    // A spawner of `waves` one-creep waves lasting `durations` (10 s each when
    // not given), set up further by `setup`, and the battle around it.
    SpawnManager* MakeLevel(
        _SpawnMode mode, int waves, const std::vector<float>& durations = {},
        const std::function<void(SpawnManager&)>& setup = [](SpawnManager&) {}) {
        // The wave list is filled inside this callback, before the battle is made and the first
        // frame runs, so the spawner starts with its full setup.
        SpawnManager* spawner = MakeSpawner([&](SpawnManager& s) {
            s.spawnMode = mode;
            for (int i = 0; i < waves; ++i) {
                // Missing durations fall back to 10: four waves with {2, 3} last 2, 3, 10 and 10
                // seconds.
                const float duration = i < static_cast<int>(durations.size())
                                           ? durations[static_cast<std::size_t>(i)]
                                           : 10;
                s.waveList.push_back(OneSubWave(runner, 1, 1, duration));
            }
            // Runs after the waves are added, so a test can edit waveList[0] here or add sub-waves
            // to it.
            setup(s);
        });
        MakeBattle();
        Frame();  // the spawner's first frame
        return spawner;
    }

    // Kills every live creep.
    static void KillAll() {
        // The damage is far above the hit points and shields used here, so one hit kills. Waves
        // are cleared inside this call, which lets tests check the events straight afterwards
        // without stepping a frame.
        for (UnitCreep* creep : LiveCreeps()) {
            creep->ApplyDamage(1e6f);
        }
    }

    // Steps frames until the predicate holds, at most `seconds` of game time.
    template <class P>
    static bool RunUntil(P done, double seconds = 60) {
        // The predicate is checked before each frame, so a condition that already holds costs no
        // time, and once more after the last frame. Tests wrap the call in ASSERT_TRUE, as running
        // out of time returns false.
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }

    // Records the game time of every wave start in `times`.
    void RecordWaveTimes() {
        // Called before MakeLevel, so that no wave start is missed. The handler writes to the
        // fixture, and the subscription is kept in it too.
        waveTimes_ = game::Rampart::onNewWaveE.Subscribe([this](int) { times.push_back(Now()); });
    }

    game::PathTD* path = nullptr;
    UnitCreep* runner = nullptr;
    // Stays empty unless the test calls RecordWaveTimes.
    std::vector<float> times;

  private:
    engine::Subscription waveTimes_;
};

TEST_F(SpawnManagerTest, WithoutASpawnerTheQueriesAnswerNeutrally) {
    // No level is made in this test, so there is no spawner instance. The call must do nothing,
    // and the queries below give false, 0, or -1 for the wave count and the next spawn time.
    SpawnManager::Spawn();
    EXPECT_FALSE(SpawnManager::AutoStart());
    EXPECT_FLOAT_EQ(SpawnManager::GetAutoStartDelay(), 0.0f);
    EXPECT_FALSE(SpawnManager::IsSpawningStarted());
    EXPECT_FALSE(SpawnManager::IsAllWaveCleared());
    EXPECT_EQ(SpawnManager::GetTotalWaveCount(), -1);
    EXPECT_EQ(SpawnManager::GetCurrentWaveID(), 0);
    EXPECT_EQ(SpawnManager::GetActiveUnitCount(), 0);
    EXPECT_FLOAT_EQ(SpawnManager::GetTimeToNextSpawn(), -1.0f);
    EXPECT_EQ(SpawnManager::AddDestroyedSpawn(nullptr), 0);
}

TEST_F(SpawnManagerTest, ContinuousWavesFollowTheirDurationsAndTheLastHasNoTimer) {
    RecordWaveTimes();
    // Wave 2 is due after 2 s and wave 3 after 2 + 3 = 5 s. The last duration, 4, is never counted
    // down, because no wave follows it.
    MakeLevel(_SpawnMode::Continous, 3, {2, 3, 4});
    EXPECT_FALSE(SpawnManager::IsSpawningStarted());
    EXPECT_FALSE(GameControl::IsGameStarted());
    EXPECT_EQ(SpawnManager::GetTotalWaveCount(), 3);
    const float start = Now();
    SpawnManager::Spawn();
    // Calling the first wave is also what starts the game.
    EXPECT_TRUE(GameControl::IsGameStarted());
    EXPECT_EQ(SpawnManager::GetCurrentWaveID(), 0);
    EXPECT_FLOAT_EQ(SpawnManager::GetTimeToNextSpawn(), 2.0f);
    engine::Engine::Advance(1.0);
    // One second of the two has passed; the tolerance allows for whole frames.
    EXPECT_NEAR(SpawnManager::GetTimeToNextSpawn(), 1.0f, 2 * kFrame);

    ASSERT_TRUE(RunUntil([] { return SpawnManager::GetCurrentWaveID() == 2; }));
    EXPECT_EQ(newWaves, std::vector<int>({1, 2, 3}));
    // Two timers for three waves: the last wave announces none.
    EXPECT_EQ(spawnTimers, std::vector<float>({2, 3}));
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[1] - start, 2.0f, 2 * kFrame);
    // A frame more tolerance than above, as two countdowns can each end up to a frame late.
    EXPECT_NEAR(times[2] - start, 5.0f, 3 * kFrame);
    // -1 means that no further wave is timed.
    EXPECT_FLOAT_EQ(SpawnManager::GetTimeToNextSpawn(), -1.0f);
    // Longer than the last wave's 4 s, to show that its duration starts nothing. The path is 500
    // long, so all three creeps are still walking.
    engine::Engine::Advance(10.0);
    EXPECT_EQ(newWaves.size(), 3u);
    EXPECT_EQ(SpawnManager::GetActiveUnitCount(), 3);
}

TEST_F(SpawnManagerTest, WaveClearedStartsTheNextWaveTheMomentTheLastCreepGoes) {
    struct Case {
        // Chooses how the creeps leave: by reaching the end of the path or by being killed.
        bool byArrival;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        NextCase();
        // The template walks 3 units a second, so 7.5 units take 2.5 s; 500 units keep the creeps
        // on the way for the whole test.
        path = MakePath("Path", {{0, 0, 0}, {c.byArrival ? 7.5f : 500.0f, 0, 0}});
        runner = MakeCreepTemplate("Runner");
        MakeLevel(_SpawnMode::WaveCleared, 2, {}, [&](SpawnManager& s) {
            // Two creeps a second apart leave a moment when none is alive though the wave is not
            // finished.
            s.waveList[0].subWaveList[0].count = 2;
            s.waveList[0].subWaveList[0].interval = 1.0f;
        });
        SpawnManager::Spawn();
        ASSERT_TRUE(RunUntil([] { return SpawnManager::GetActiveUnitCount() == 1; }));
        if (!c.byArrival) {
            // The wave has one creep still to come: no next wave yet.
            KillAll();
            EXPECT_EQ(SpawnManager::GetActiveUnitCount(), 0);
            EXPECT_EQ(newWaves, std::vector<int>({1}));
            // The second creep brings the count back to 1, and only its death may clear the wave.
            ASSERT_TRUE(RunUntil([] { return SpawnManager::GetActiveUnitCount() == 1; }));
            KillAll();
            EXPECT_EQ(newWaves, std::vector<int>({1, 2})) << "in the same call";
            EXPECT_EQ(SpawnManager::GetCurrentWaveID(), 1);
        } else {
            // Both walk 2.5 s; the second, a second later, ends the wave on arrival.
            ASSERT_TRUE(RunUntil([&] { return arrivals == 2 || newWaves.size() > 1; }));
            // The wait above also stops at a second wave, so a wave started too early, after the
            // first arrival, shows up here as a count of 1.
            EXPECT_EQ(arrivals, 2);
            EXPECT_EQ(newWaves, std::vector<int>({1, 2}));
        }
    }
}

TEST_F(SpawnManagerTest, RoundWaitsForTheClearAndOffersTheNextWaveThen) {
    RecordWaveTimes();
    MakeLevel(_SpawnMode::Round, 3);
    SpawnManager::Spawn();
    ASSERT_TRUE(RunUntil([] { return SpawnManager::GetActiveUnitCount() == 1; }));
    engine::Engine::Advance(2.0);  // spawned and then some: still no offer
    EXPECT_TRUE(enableSpawns.empty());
    // A call while the wave is live is ignored, not saved for later.
    SpawnManager::Spawn();
    EXPECT_EQ(newWaves, std::vector<int>({1}));

    KillAll();
    // The single offer comes with the clear, inside KillAll, with no frame in between.
    ASSERT_EQ(enableSpawns.size(), 1u);
    EXPECT_EQ(clearedWaves, std::vector<int>({0}));
    EXPECT_EQ(newWaves, std::vector<int>({1}));  // the player calls it
    SpawnManager::Spawn();
    EXPECT_EQ(newWaves, std::vector<int>({1, 2}));
    // Wave 2 is now live, so a second call in a row must not start wave 3.
    SpawnManager::Spawn();
    EXPECT_EQ(newWaves, std::vector<int>({1, 2}));
}

TEST_F(SpawnManagerTest, SkipInContinuousModeWaitsForTheWaveToSpawnThenRestartsTheCount) {
    // The four durations differ, so the countdown tells which wave it belongs to.
    MakeLevel(_SpawnMode::Continous, 4, {2, 20, 7, 9}, [&](SpawnManager& s) {
        s.allowSkip = true;
        s.waveList[1].subWaveList[0].count = 3;  // wave 2 spawns for 2 s
    });
    const float start = Now();
    SpawnManager::Spawn();
    ASSERT_TRUE(RunUntil([] { return SpawnManager::GetCurrentWaveID() == 1; }));
    // Offered 0.5 s after wave 1 finished spawning, as skipping is allowed.
    ASSERT_EQ(enableSpawns.size(), 1u);
    // Wave 1 finishes spawning on about the first frame, so the offer is expected half a second
    // plus a frame after the start.
    EXPECT_NEAR(enableSpawns[0] - start, 0.5f + kFrame, 2 * kFrame);

    engine::Engine::Advance(0.5);
    SpawnManager::Spawn();  // wave 2 is still releasing creeps
    EXPECT_EQ(newWaves, std::vector<int>({1, 2}));
    const float countdown = SpawnManager::GetTimeToNextSpawn();
    // The countdown still belongs to wave 2: 20 s less the half second that has passed is about
    // 19.5. A restart from wave 3 would show 7.
    EXPECT_GT(countdown, 18.0f);
    // One creep from wave 1 and three from wave 2: at four, wave 2 has released everything and may
    // be skipped.
    ASSERT_TRUE(RunUntil([] { return SpawnManager::GetActiveUnitCount() == 4; }));
    EXPECT_EQ(newWaves, std::vector<int>({1, 2})) << "the early call left nothing behind";

    SpawnManager::Spawn();
    EXPECT_EQ(newWaves, std::vector<int>({1, 2, 3}));
    // The skip drops the rest of wave 2's 20 s and counts wave 3's own 7 s from now.
    EXPECT_FLOAT_EQ(SpawnManager::GetTimeToNextSpawn(), 7.0f);
    // Half a second short of wave 3's duration; the next second takes it to 7.5 s and so past the
    // end. Had the old count gone on, wave 4 would not have come yet.
    engine::Engine::Advance(6.5);
    EXPECT_EQ(newWaves.size(), 3u);
    engine::Engine::Advance(1.0);
    EXPECT_EQ(newWaves, std::vector<int>({1, 2, 3, 4}));
}

TEST_F(SpawnManagerTest, ArrivedOrKilledTheClearedWavePaysTheSameReward) {
    for (const bool byArrival : {false, true}) {
        NextCase();
        // At 3 units a second, 1.5 units are walked in half a second.
        path = MakePath("Path", {{0, 0, 0}, {byArrival ? 1.5f : 500.0f, 0, 0}});
        // An arrival costs one life, which the expected totals below take into account.
        runner = MakeCreepTemplate("Runner", [](UnitCreep& c) { c.lifeCost = 1; });
        MakeLevel(_SpawnMode::WaveCleared, 2, {}, [](SpawnManager& s) {
            // The rewards are all different numbers, so paying one in place of another would be
            // noticed.
            s.waveList[0].rscGainList = {10, 3};
            s.waveList[0].lifeGain = 2;
            s.waveList[0].energyGain = 4;
        });
        game::AbilityManager* energy =
            engine::GameObject::Create("AbilityManager")->AddComponent<game::AbilityManager>();
        // The energy reward goes through this instance, so it is set before the wave can be
        // cleared.
        game::AbilityManager::instance = energy;
        SpawnManager::Spawn();
        ASSERT_TRUE(RunUntil([] { return SpawnManager::GetActiveUnitCount() == 1; }));
        if (!byArrival) {
            KillAll();
        }
        ASSERT_TRUE(RunUntil([&] { return !clearedWaves.empty(); }));
        EXPECT_EQ(Resources(), std::vector<int>({10, 3})) << "arrival " << byArrival;
        EXPECT_FLOAT_EQ(energy->energy, 4.0f) << "arrival " << byArrival;
        // Only the last change is compared, since an arrival records its own loss first. The gain
        // must come after it.
        EXPECT_EQ(lifeChanges.back(), 2) << "arrival " << byArrival;
        // From 20 lives, a kill gives 20 + 2 = 22 and an arrival 20 - 1 + 2 = 21.
        EXPECT_EQ(GameControl::GetPlayerLife(), byArrival ? 21 : 22);
    }
}

TEST_F(SpawnManagerTest, ClearingTheLastWaveWinsAndLaterCallsAreIgnored) {
    MakeLevel(_SpawnMode::WaveCleared, 2);
    SpawnManager::Spawn();
    ASSERT_TRUE(RunUntil([] { return SpawnManager::GetActiveUnitCount() == 1; }));
    KillAll();
    ASSERT_TRUE(RunUntil([] { return SpawnManager::GetActiveUnitCount() == 1; }));
    // The second wave still has its creep, so having started the last wave is not enough to win.
    EXPECT_FALSE(SpawnManager::IsAllWaveCleared());
    KillAll();
    EXPECT_TRUE(SpawnManager::IsAllWaveCleared());
    // One game over, with true for a win, raised in the same call that killed the last creep.
    EXPECT_EQ(gameOvers, std::vector<bool>({true}));
    EXPECT_TRUE(GameControl::HasPlayerWon());

    SpawnManager::Spawn();
    EXPECT_EQ(newWaves, std::vector<int>({1, 2}));
    UnitCreep* stray =
        game::ObjectPoolManager::Spawn(runner->gameObject())->GetComponent<UnitCreep>();
    // The last argument gives the creep wave 1, the wave that has just ended the game.
    stray->Init(path, 99, 1);
    stray->ApplyDamage(1e6f);
    // The count stays at 0 and does not drop to -1: deaths after the win are no longer counted,
    // and no second game over follows.
    EXPECT_EQ(SpawnManager::GetActiveUnitCount(), 0);
    EXPECT_EQ(gameOvers.size(), 1u);
}

TEST_F(SpawnManagerTest, AutoStartCountsDownUnlessTheFirstWaveIsCalledFirst) {
    RecordWaveTimes();
    MakeLevel(_SpawnMode::Round, 2, {}, [](SpawnManager& s) {
        s.autoStart = true;
        s.autoStartDelay = 2;
    });
    EXPECT_TRUE(SpawnManager::AutoStart());
    engine::Engine::Advance(1.0);
    EXPECT_NEAR(SpawnManager::GetAutoStartDelay(), 1.0f, 2 * kFrame);
    // The delay is kept in step with spawnCD while the automatic start counts down.
    EXPECT_NEAR(SpawnManager::instance->spawnCD, SpawnManager::GetAutoStartDelay(), 1e-6);
    EXPECT_TRUE(newWaves.empty());
    // 1.0 + 1.1 s is just past the 2 s delay, so Round mode starts its first wave without a call.
    engine::Engine::Advance(1.1);
    EXPECT_EQ(newWaves, std::vector<int>({1}));
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], 2.0f, 3 * kFrame);

    // Called by hand before the count ends: the count stops, no second start.
    NextCase();
    path = MakePath("Path", {{0, 0, 0}, {500, 0, 0}});
    runner = MakeCreepTemplate("Runner");
    MakeLevel(_SpawnMode::Round, 2, {}, [](SpawnManager& s) { s.autoStart = true; });
    // Called before the countdown ends, on the spawner's default delay.
    SpawnManager::Spawn();
    engine::Engine::Advance(6.0);
    EXPECT_EQ(newWaves, std::vector<int>({1}));
    // Six seconds later more than 4 s are still left, so the count stopped when the wave was
    // called and did not merely reach its end unnoticed.
    EXPECT_GT(SpawnManager::GetAutoStartDelay(), 4.0f);
}

TEST_F(SpawnManagerTest, SubWavesReleaseSideBySideWithTheirOverridesAndLogLines) {
    UnitCreep* brute = MakeCreepTemplate("Brute", [](UnitCreep& c) {
        c.defaultHP = 300;
        c.defaultShield = 30;
        c.moveSpeed = 1;
    });
    // Made before the level, because the message about the missing path is logged while the level
    // is set up.
    engine::LogCapture log;
    MakeLevel(_SpawnMode::Round, 2, {}, [&](SpawnManager& s) {
        // Starts as a copy, which keeps the Runner template of the listed sub-wave; the copy then
        // replaces the original in the list.
        game::SubWave fast = s.waveList[0].subWaveList[0];
        fast.count = 3;
        fast.interval = 1;
        fast.overrideHP = 40;
        fast.overrideMoveSpd = 6;
        game::SubWave slow;
        slow.unit = brute->gameObject();
        slow.count = 2;
        // The delay shifts this sub-wave between the releases of the other: 0, 1 and 2 s against
        // 0.5 and 1.5 s.
        slow.delay = 0.5f;
        slow.interval = 1;
        slow.overrideHP = -1;  // the template's own
        // Replaces the template's 30, while the hit points above keep the template's 300. The
        // override of one value leaves the others alone.
        slow.overrideShield = 12;
        s.waveList[0].subWaveList = {fast, slow};
    });
    EXPECT_TRUE(log.Contains("DefaultPath on SpawnManager not assigned, auto search for one"));
    SpawnManager::Spawn();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "spawning wave1"));

    std::vector<std::string> order;
    // At most 200 frames, so a spawner that releases too few creeps fails the comparison below and
    // does not hang.
    for (int frame = 0; frame < 200 && order.size() < 5; ++frame) {
        Frame();
        for (UnitCreep* creep : LiveCreeps()) {
            // Creep IDs run from 0 in order of release, so an ID at or beyond the length of the
            // list belongs to a creep not yet recorded. With two names stored, IDs 0 and 1 are
            // skipped and ID 2 is added.
            if (creep->instanceID >= static_cast<int>(order.size())) {
                order.emplace_back(creep->gameObject()->name());
            }
        }
    }
    // 0 s, 0.5 s, 1 s, 1.5 s, 2 s: the two sub-waves interleave.
    EXPECT_EQ(order, std::vector<std::string>({"Runner", "Brute", "Runner", "Brute", "Runner"}));
    for (UnitCreep* creep : LiveCreeps()) {
        if (creep->gameObject()->name() == "Runner") {
            EXPECT_FLOAT_EQ(creep->HP, 40.0f);
            EXPECT_FLOAT_EQ(creep->moveSpeed, 6.0f);
            // This sub-wave sets no shield override, so the template's lack of a shield stands.
            EXPECT_FLOAT_EQ(creep->shield, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(creep->HP, 300.0f);
            EXPECT_FLOAT_EQ(creep->shield, 12.0f);
            EXPECT_FLOAT_EQ(creep->moveSpeed, 1.0f);
        }
    }
    EXPECT_TRUE(log.Contains("Runner-Path-0-0"));
    EXPECT_TRUE(log.Contains("Brute-Path-1-0"));
    EXPECT_TRUE(log.Contains("wave 1 has done spawning"));
    EXPECT_EQ(SpawnManager::GetActiveUnitCount(), 5);
    // The wave keeps its own count beside the total. With one wave live the two agree: 3 + 2 = 5.
    EXPECT_EQ(SpawnManager::instance->waveList[0].activeUnitCount, 5);
    EXPECT_TRUE(SpawnManager::instance->waveList[0].spawned);

    KillAll();
    EXPECT_TRUE(log.Contains("wave1 is cleared"));
}

TEST_F(SpawnManagerTest, ASubWaveWithoutTemplateNeverLetsItsWaveFinishSpawning) {
    Quiet();
    engine::LogCapture log;
    MakeLevel(_SpawnMode::WaveCleared, 2, {}, [](SpawnManager& s) {
        // The wave now has a working sub-wave and one whose unit is unset.
        s.waveList[0].subWaveList.push_back(game::SubWave{});  // no creep template
    });
    // Drops the messages from setting up the level, so the warning count below covers Spawn alone.
    log.Clear();
    SpawnManager::Spawn();
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has no creep template"));
    engine::Engine::Advance(1.0);
    // The sub-wave that has a template still releases its creep.
    EXPECT_EQ(SpawnManager::GetActiveUnitCount(), 1);
    KillAll();
    // With its only creep dead the wave is still not cleared, since a wave counts as cleared only
    // once all its sub-waves have finished spawning. So spawning stays true and wave 2 does not
    // begin.
    EXPECT_TRUE(clearedWaves.empty());
    EXPECT_TRUE(SpawnManager::instance->spawning);
    EXPECT_EQ(newWaves, std::vector<int>({1}));
}

TEST_F(SpawnManagerTest, EndlessWavesAreGeneratedLiveAndDroppedWhenCleared) {
    // No waves are listed; the generator supplies each one when it is called.
    MakeLevel(_SpawnMode::Round, 0, {}, [&](SpawnManager& s) {
        s.spawnLimit = _SpawnLimit::Infinite;
        s.waveGenerator.subWaveCount = game::ProceduralVariable(1, 1);
        s.waveGenerator.unitCount = game::ProceduralVariable(2, 2);
        game::ProceduralUnitSetting setting;
        setting.unit = runner->gameObject();
        s.waveGenerator.unitSettingList = {setting};
    });
    SpawnManager* spawner = SpawnManager::instance.get();
    // An endless level has no total and answers -1, the same as with no spawner at all.
    EXPECT_EQ(SpawnManager::GetTotalWaveCount(), -1);
    ASSERT_EQ(spawner->waveGenerator.pathList.size(), 1u);  // the default path
    // The setup did not fill this list, yet it holds one entry for each of the two resources.
    EXPECT_EQ(spawner->waveGenerator.rscSettingList.size(), 2u);

    for (int wave = 0; wave < 3; ++wave) {
        SpawnManager::Spawn();
        ASSERT_EQ(spawner->waveList.size(), 1u);
        // The live wave sits at index 0 each time, but its ID goes on counting, so an index into
        // the list must not be taken for a wave ID.
        EXPECT_EQ(spawner->waveList[0].waveID, wave);
        SpawnManager::Spawn();  // not while a wave is live
        EXPECT_EQ(spawner->waveList.size(), 1u);
        // Waiting for the last creep matters: killing earlier would leave the wave uncleared, and
        // the next check would find it still listed.
        ASSERT_TRUE(RunUntil([&] { return spawner->waveList[0].spawned; }));
        KillAll();
        EXPECT_TRUE(spawner->waveList.empty());
    }
    EXPECT_EQ(newWaves, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(clearedWaves, std::vector<int>({0, 1, 2}));
    // There is no last wave, so clearing three of them neither wins nor ends the game.
    EXPECT_FALSE(SpawnManager::IsAllWaveCleared());
    EXPECT_TRUE(gameOvers.empty());

    // A creep of a wave no longer live is counted out of the total only.
    Quiet();
    engine::LogCapture log;
    UnitCreep* stray =
        game::ObjectPoolManager::Spawn(runner->gameObject())->GetComponent<UnitCreep>();
    // Only waves 0 to 2 were made, so wave 7 matches nothing in the list.
    stray->Init(path, 50, 7);
    SpawnManager::OnUnitDestroyed(stray);
    EXPECT_TRUE(log.Contains("error!"));
    // The total was 0 and is lowered all the same, with no check against going below zero.
    EXPECT_EQ(SpawnManager::GetActiveUnitCount(), -1);
}

TEST_F(SpawnManagerTest, FiniteLevelsCanGenerateTheirListedWaves) {
    // The three waves MakeLevel lists have one creep each; the generator replaces their content
    // but keeps their number.
    MakeLevel(_SpawnMode::WaveCleared, 3, {}, [&](SpawnManager& s) {
        s.procedurallyGenerateWave = true;
        s.waveGenerator.unitCount = game::ProceduralVariable(4, 4);
        game::ProceduralUnitSetting setting;
        setting.unit = runner->gameObject();
        setting.HP = game::ProceduralVariable(77, 77);
        // With both multipliers at zero the hit points are exactly 77 in every wave, so they can
        // be compared directly.
        setting.HP.devMultiplier = 0;
        setting.HP.incMultiplier = 0;
        s.waveGenerator.unitSettingList = {setting};
    });
    SpawnManager* spawner = SpawnManager::instance.get();
    ASSERT_EQ(spawner->waveList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Wave& wave = spawner->waveList[static_cast<std::size_t>(i)];
        EXPECT_EQ(wave.waveID, i);
        // How the creeps are split over sub-waves is left to the generator, so only their sum is
        // compared.
        int creeps = 0;
        for (const game::SubWave& subWave : wave.subWaveList) {
            creeps += subWave.count;
            EXPECT_FLOAT_EQ(subWave.overrideHP, 77.0f);
            // No path was given to the generator, so the level's own path is used.
            EXPECT_EQ(subWave.path.get(), path);
        }
        EXPECT_EQ(creeps, 4);
    }
}

TEST_F(SpawnManagerTest, ContentSetsTheSpawnerItsWavesTheGeneratorAndCreepsByName) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "rampart-spawner-content.json";
    // The stream is a temporary, destroyed at the end of the statement, so the file is written and
    // closed before it is loaded. The units refer to "Runner" by name, a child defined further
    // down in the same file. Many fields are left out on purpose, to check that their defaults
    // survive.
    std::ofstream(file) << R"({
      "name": "Level",
      "components": [ { "class": "SpawnManager", "spawnMode": "Round", "spawnLimit": "Infinite",
        "allowSkip": true, "autoStart": true, "autoStartDelay": 3,
        "waveList": [ { "duration": 7, "lifeGain": 2, "rscGainList": [3, 4],
          "subWaveList": [ { "unit": { "ref": "Runner" }, "count": 4, "interval": 0.5,
                             "delay": 2, "overrideHP": 30 } ] } ],
        "waveGenerator": { "similarSubWave": true, "waveSpacingTimeMax": 8,
          "unitCount": { "startValue": 9, "maxValue": 20 },
          "rscSettingList": [ { "startValue": 6 } ],
          "unitSettingList": [ { "unit": { "ref": "Runner" }, "minWave": 3,
                                 "HP": { "startValue": 4, "devMultiplier": 0 } } ] } } ],
      "children": [ { "name": "Runner", "components": [ { "class": "UnitCreep",
        "type": "Support", "flying": true, "moveSpeed": 4.5, "lifeCost": 3,
        "valueRscMin": [1, 2], "valueRscMax": [2, 5], "spawnUponDestroyedCount": 2 } ] } ]
    })";
    engine::Result<engine::GameObject*> loaded = engine::SceneFile::LoadTemplate(file.string());
    // Removed before the first assertion, so a failed load leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    auto* spawner = loaded.value()->GetComponent<SpawnManager>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->spawnMode, _SpawnMode::Round);
    EXPECT_EQ(spawner->spawnLimit, _SpawnLimit::Infinite);
    EXPECT_TRUE(spawner->allowSkip);
    EXPECT_TRUE(spawner->autoStart);
    EXPECT_FLOAT_EQ(spawner->autoStartDelay, 3.0f);

    ASSERT_EQ(spawner->waveList.size(), 1u);
    const Wave& wave = spawner->waveList[0];
    EXPECT_FLOAT_EQ(wave.duration, 7.0f);
    EXPECT_EQ(wave.lifeGain, 2);
    EXPECT_EQ(wave.rscGainList, std::vector<int>({3, 4}));
    ASSERT_EQ(wave.subWaveList.size(), 1u);
    const game::SubWave& subWave = wave.subWaveList[0];
    auto* creep = subWave.unit ? subWave.unit->GetComponent<UnitCreep>() : nullptr;
    // The name must lead to an object that carries a creep; later checks use this pointer.
    ASSERT_NE(creep, nullptr);
    EXPECT_EQ(subWave.count, 4);
    EXPECT_FLOAT_EQ(subWave.interval, 0.5f);
    EXPECT_FLOAT_EQ(subWave.delay, 2.0f);
    EXPECT_FLOAT_EQ(subWave.overrideHP, 30.0f);
    // Not in the file: -1 stands for the template's own shield.
    EXPECT_FLOAT_EQ(subWave.overrideShield, -1.0f);

    const game::WaveGenerator& generator = spawner->waveGenerator;
    EXPECT_TRUE(generator.similarSubWave);
    // Only the maximum is set in the file; the minimum keeps its default beside it.
    EXPECT_FLOAT_EQ(generator.waveSpacingTimeMin, 5.0f);
    EXPECT_FLOAT_EQ(generator.waveSpacingTimeMax, 8.0f);
    EXPECT_FLOAT_EQ(generator.unitCount.startValue, 9.0f);
    EXPECT_FLOAT_EQ(generator.unitCount.maxValue, 20.0f);
    // A partly written object changes only the fields it names: start and maximum come from the
    // file, this one from the default.
    EXPECT_FLOAT_EQ(generator.unitCount.devMultiplier, 0.2f);
    EXPECT_FLOAT_EQ(generator.subWaveCount.maxValue, 4.0f);
    ASSERT_EQ(generator.rscSettingList.size(), 1u);
    EXPECT_FLOAT_EQ(generator.rscSettingList[0].startValue, 6.0f);
    ASSERT_EQ(generator.unitSettingList.size(), 1u);
    // Both mentions of "Runner" must lead to the same object, so the wave and the generator share
    // one template.
    EXPECT_EQ(generator.unitSettingList[0].unit.get(), creep->gameObject());
    EXPECT_EQ(generator.unitSettingList[0].minWave, 3);
    EXPECT_FLOAT_EQ(generator.unitSettingList[0].HP.startValue, 4.0f);
    // The start is set to 4 and the maximum left out, so it stays at its default of 50. The speed
    // below is not mentioned at all.
    EXPECT_FLOAT_EQ(generator.unitSettingList[0].HP.maxValue, 50.0f);
    EXPECT_FLOAT_EQ(generator.unitSettingList[0].speed.maxValue, 6.0f);

    EXPECT_EQ(creep->creepType, game::_CreepType::Support);
    EXPECT_TRUE(creep->flying);
    EXPECT_FLOAT_EQ(creep->moveSpeed, 4.5f);
    EXPECT_EQ(creep->lifeCost, 3);
    EXPECT_EQ(creep->valueRscMin, std::vector<int>({1, 2}));
    EXPECT_EQ(creep->valueRscMax, std::vector<int>({2, 5}));
    EXPECT_EQ(creep->spawnUponDestroyedCount, 2);
    // Left out of the file, so this is the class default.
    EXPECT_FLOAT_EQ(creep->rotateSpd, 12.0f);
}

}  // namespace
