/*
 * Checks the path from a raised battle event to the JSON report. The first two tests raise events
 * through the static Rampart hub while an EventRecorder listens, then read back what it recorded.
 * The last fills a BattleReport by hand and checks the text of ToJson, without the fixture.
 * Because the hub is shared static state, the fixture resets it on both sides of a test, inside
 * the engine's own set-up and tear-down.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/BattleReport.h"
#include "app/EventRecorder.h"
#include "battle/Rampart.h"
#include "battle/UnitCreep.h"
#include "battle/UnitTower.h"
#include "support/EngineFixture.h"

namespace {

class BattleReportTest : public enginetest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        game::Rampart::Reset();
    }
    void TearDown() override {
        // The reverse order of SetUp: the hub is reset while the fixture's engine is still up.
        game::Rampart::Reset();
        EngineFixture::TearDown();
    }
};

TEST_F(BattleReportTest, RecordsHubEventsWithTheirPayloadsAsJson) {
    engine::GameObject* object = engine::GameObject::Create("Tower");
    auto* tower = object->AddComponent<game::UnitTower>();
    tower->unitName = "Gun";
    tower->instanceID = 4;
    // Frames run before the recorder gets its start time, so the 0 expected for the first event
    // shows that times count from that start and not from the engine's.
    Frames(3);
    game::EventRecorder recorder(engine::Time::timeAsDouble());
    game::Rampart::OnLife(-3);
    Frame();
    // Made after the last frame: a creep with no path leaves the field at
    // its first step.
    auto* creep = engine::GameObject::Create("Creep")->AddComponent<game::UnitCreep>();
    creep->unitName = "Runner";
    creep->instanceID = 9;
    game::Rampart::OnResource({5, 0});
    game::Rampart::OnEnableSpawn();
    game::Rampart::OnTowerSold(tower);
    game::Rampart::OnFastForward(true);
    game::Rampart::OnGameMessage("Insufficient Resource");
    game::Rampart::OnSpawnTimer(12.3456f);
    game::Rampart::OnUnitCreepDestroyed(creep);
    game::Rampart::OnCreepDestination(creep);
    // Raised twice against one kill, so that a mix-up of the two counters shows: 1 killed, 2 at
    // the goal.
    game::Rampart::OnCreepDestination(creep);
    game::Rampart::OnUnitDamaged(nullptr);
    recorder.Stop();
    game::Rampart::OnLife(1);  // not heard any more

    const auto& events = recorder.events();
    // One life event before the frame and ten raises after it; the OnLife after Stop would make
    // twelve.
    ASSERT_EQ(events.size(), 11u);
    EXPECT_EQ(events[0].event, "onLifeE");
    EXPECT_EQ(events[0].valueJson, "-3");
    EXPECT_DOUBLE_EQ(events[0].t, 0);
    EXPECT_GT(events[1].t, 0);  // a frame later
    EXPECT_EQ(events[1].valueJson, "[5,0]");
    EXPECT_EQ(events[2].event, "onEnableSpawnE");
    // An event without payload leaves the text empty, unlike the "null" that a null unit gives in
    // events[10].
    EXPECT_TRUE(events[2].valueJson.empty());
    EXPECT_EQ(events[3].event, "onTowerSoldE");
    EXPECT_EQ(events[3].valueJson, R"({"unitName":"Gun","instanceID":4})");
    EXPECT_EQ(events[4].valueJson, "true");
    EXPECT_EQ(events[5].valueJson, "\"Insufficient Resource\"");
    // A float payload is rounded to two decimals: 12.3456 becomes 12.35.
    EXPECT_EQ(events[6].valueJson, "12.35");
    EXPECT_EQ(events[7].event, "onCreepDestroyedE");
    EXPECT_EQ(events[10].valueJson, "null");
    EXPECT_EQ(recorder.creepsKilled(), 1);
    EXPECT_EQ(recorder.creepsReachedGoal(), 2);
    // Stop must give up every subscription, or the hub would go on calling a finished recorder.
    EXPECT_EQ(game::Rampart::HandlerCount(), 0u);
}

// The raise functions are written by hand beside the hub's list of events:
// each must reach its own event, and the report must keep it once, under the
// name report readers know.
TEST_F(BattleReportTest, RecordsEveryRaiseOnceUnderItsEventsName) {
    using game::Rampart;
    // The names are spelled out because they don't follow one pattern: OnUnitCreepDestroyed raises
    // onCreepDestroyedE, and OnAbilityTargetSelectModeE raises onAbilitySelectingTargetE. Null
    // payloads are enough, as only the name and the number of records are compared.
    const std::vector<std::pair<std::function<void()>, std::string>> raises = {
        {[] { Rampart::OnGameMessage("m"); }, "onGameMessageE"},
        {[] { Rampart::OnLife(1); }, "onLifeE"},
        {[] { Rampart::OnFastForward(true); }, "onFastForwardE"},
        {[] { Rampart::OnGameOver(true); }, "onGameOverE"},
        {[] { Rampart::OnNewWave(1); }, "onNewWaveE"},
        {[] { Rampart::OnWaveCleared(1); }, "onWaveClearedE"},
        {[] { Rampart::OnEnableSpawn(); }, "onEnableSpawnE"},
        {[] { Rampart::OnSpawnTimer(1); }, "onSpawnTimerE"},
        {[] { Rampart::OnResource({1}); }, "onResourceE"},
        {[] { Rampart::OnDragNDrop(true); }, "onDragNDropE"},
        {[] { Rampart::OnNewBuildableTower(nullptr); }, "onNewBuildableTowerE"},
        {[] { Rampart::OnUnitDamaged(nullptr); }, "onUnitDamagedE"},
        {[] { Rampart::OnUnitCreepDestroyed(nullptr); }, "onCreepDestroyedE"},
        {[] { Rampart::OnCreepDestination(nullptr); }, "onCreepDestinationE"},
        {[] { Rampart::OnTowerConstructing(nullptr); }, "onTowerConstructingE"},
        {[] { Rampart::OnTowerConstructed(nullptr); }, "onTowerConstructedE"},
        {[] { Rampart::OnTowerUpgrading(nullptr); }, "onTowerUpgradingE"},
        {[] { Rampart::OnTowerUpgraded(nullptr); }, "onTowerUpgradedE"},
        {[] { Rampart::OnTowerSold(nullptr); }, "onTowerSoldE"},
        {[] { Rampart::OnUnitTowerDestroyed(nullptr); }, "onTowerDestroyedE"},
        {[] { Rampart::OnNewAbility(nullptr); }, "onNewAbilityE"},
        {[] { Rampart::OnAbilityActivated(nullptr); }, "onAbilityActivatedE"},
        {[] { Rampart::OnAbilityTargetSelectModeE(true); }, "onAbilitySelectingTargetE"},
        {[] { Rampart::OnAbilityReady(nullptr); }, "onAbilityReadyE"},
        {[] { Rampart::OnEnergyFull(); }, "onEnergyFullE"},
        {[] { Rampart::OnFPSMode(true); }, "onFPSModeE"},
        {[] { Rampart::OnFPSShoot(); }, "onFPSShootE"},
        {[] { Rampart::OnFPSReload(true); }, "onFPSReloadE"},
        {[] { Rampart::OnFPSSwitchWeapon(); }, "onFPSSwitchWeaponE"},
        {[] { Rampart::OnFPSSwitchCamera(); }, "onFPSSwitchCameraE"},
        {[] { Rampart::OnPerkPurchased(nullptr); }, "onPerkPurchasedE"},
        {[] { Rampart::OnPerkPoint(); }, "onPerkPointE"},
    };
    std::size_t hubEvents = 0;
    // Counts the events the hub itself lists, so an event added there without a row here stops the
    // test before the loop.
    Rampart::ForEachEvent([&hubEvents](auto&) { ++hubEvents; });
    ASSERT_EQ(raises.size(), hubEvents) << "every hub event needs its raise in this table";

    game::EventRecorder recorder(engine::Time::timeAsDouble());
    for (const auto& [raise, name] : raises) {
        // Comparing with the size before the raise catches both a raise that is not recorded and
        // one recorded twice; back() is then this raise's record.
        const std::size_t before = recorder.events().size();
        raise();
        ASSERT_EQ(recorder.events().size(), before + 1) << name;
        EXPECT_EQ(recorder.events().back().event, name);
    }
}

TEST(BattleReport, WritesEveryFieldWithTwoDecimalTimes) {
    game::BattleReport report;
    report.scene = "Sandbox";
    report.seed = 7;
    report.result = "won";
    // Times and positions carry more digits than the report keeps: 312.4549 is expected back as
    // 312.45, 3.0001 as 3.0 and 0.0166 as 0.02.
    report.time = 312.4549;
    report.frames = 18747;
    report.life = 14;
    report.lifeCap = -1;
    report.resources = {120, 5};
    report.wavesTotal = 5;
    report.wavesCurrent = 5;
    report.wavesCleared = 5;
    report.creepsSpawned = 52;
    report.creepsKilled = 50;
    report.creepsReachedGoal = 2;
    report.towers.push_back({"Gun", 0, 1, engine::Vector3(3.0001f, 0, -4.5f), 2, {37, 0}});
    report.actions.push_back({0, 0, "build", true, 0.0166, "", "Available"});
    report.actions.push_back({1, 900, "sell", false, 0, "Not run", ""});
    report.events.push_back({0.5, "onNewWaveE", "1"});
    report.events.push_back({0.524, "onEnableSpawnE", ""});

    const std::string text = report.ToJson();
    // One line per event, so reports compare well line by line.
    EXPECT_NE(text.find("\n    {\"t\":0.5,\"event\":\"onNewWaveE\",\"value\":1},\n"),
              std::string::npos)
        << text;
    // Parsing makes the checks below independent of spacing and key order, and throws if the text
    // is not valid JSON.
    nlohmann::json doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["scene"], "Sandbox");
    EXPECT_EQ(doc["seed"], 7);
    EXPECT_EQ(doc["result"], "won");
    EXPECT_DOUBLE_EQ(doc["time"].get<double>(), 312.45);
    EXPECT_EQ(doc["frames"], 18747);
    EXPECT_EQ(doc["life"], 14);
    EXPECT_EQ(doc["lifeCap"], -1);
    EXPECT_EQ(doc["resources"], nlohmann::json({120, 5}));
    // The library reads a list of pairs that each start with a string as an object, while the
    // plain numbers above become an array.
    EXPECT_EQ(doc["waves"], nlohmann::json({{"total", 5}, {"current", 5}, {"cleared", 5}}));
    EXPECT_EQ(doc["creeps"]["spawned"], 52);
    EXPECT_EQ(doc["creeps"]["reachedGoal"], 2);
    const auto& tower = doc["towers"][0];
    EXPECT_EQ(tower["unitName"], "Gun");
    EXPECT_EQ(tower["instanceID"], 1);
    EXPECT_EQ(tower["pos"], nlohmann::json({3.0, 0.0, -4.5}));
    EXPECT_EQ(tower["level"], 2);
    EXPECT_EQ(tower["value"], nlohmann::json({37, 0}));
    EXPECT_DOUBLE_EQ(doc["actions"][0]["ranAt"].get<double>(), 0.02);
    EXPECT_EQ(doc["actions"][0]["status"], "Available");
    // The second action did not run, so its time of 0 must not appear as if it had run at the
    // start.
    EXPECT_FALSE(doc["actions"][1].contains("ranAt"));
    EXPECT_DOUBLE_EQ(doc["events"][1]["t"].get<double>(), 0.52);
    // No payload text means no value key at all, rather than an empty string or null.
    EXPECT_FALSE(doc["events"][1].contains("value"));
    EXPECT_FALSE(doc.contains("ui")) << "a scene without the battle interface has no ui";

    // With the interface: one line between the counts and the towers.
    report.ui.present = true;
    report.ui.life = "14";
    report.ui.wave = "Wave: 5/5";
    report.ui.resources = {"120", "5"};
    report.ui.panels = {"PauseMenu"};
    report.ui.messages = {"Insufficient Resource", "Tower is at maximum level!"};
    const std::string withUi = report.ToJson();
    // levelName and timer were not set and still appear, as empty strings. The search takes in the
    // end of the line before and the start of the one after, which fixes the place of ui as well.
    EXPECT_NE(withUi.find("\"reachedGoal\":2},\n  \"ui\": {\"life\":\"14\",\"wave\":\"Wave: "
                          "5/5\",\"levelName\":\"\",\"timer\":\"\",\"resources\":[\"120\",\"5\"],"
                          "\"panels\":[\"PauseMenu\"],\"messages\":[\"Insufficient Resource\","
                          "\"Tower is at maximum level!\"]},\n  \"towers\""),
              std::string::npos)
        << withUi;
}

}  // namespace
