/*
 * Follows towers through prices and refunds, preparation, construction, upgrade, sale, the work of
 * the different types, removal, dragging into place and the description text. A test makes a tower
 * with MakeTower, sets its fields and then calls InitTower, which fits the cost lists to the
 * resources and sets the tower's value; Build, Upgrade and Sell come after that. Tower events are
 * recorded together with their frame number, so that order and timing can be compared as plain
 * strings. Two further fixtures add a camera, a platform and a build manager for tests that place
 * towers through screen points.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/BuildManager.h"
#include "battle/GameControl.h"
#include "battle/IndicatorControl.h"
#include "battle/NodeTD.h"
#include "battle/ObjectPoolManager.h"
#include "battle/PlatformTD.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "battle/UnitTower.h"
#include "combat/CombatFixture.h"
#include "platform/core/Debug.h"
#include "platform/data/SceneFile.h"
#include "platform/input/InputFeed.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Time.h"

using game::_TargetMode;
using game::_TowerType;
using game::BuildInfo;
using game::BuildManager;
using game::GameControl;
using game::Rampart;
using game::ResourceManager;
using game::UnitStat;
using game::UnitTower;

namespace {

// A battle with a control, a pool and two resources of 100 each, past its
// first frame so that the control's start is behind it.
class UnitTowerTest : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        Quiet();
        engine::GameObject::Create("GameControl")->AddComponent<GameControl>();
        auto* resources =
            engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
        resources->rscList.resize(2);
        for (int i = 0; i < 2; ++i) {
            resources->rscList[static_cast<std::size_t>(i)].ID = i;
            resources->rscList[static_cast<std::size_t>(i)].value = 100;
        }
        ResourceManager::instance = resources;
        Frame();
        // Listening starts after the first frame, so the event list begins empty for every test.
        Listen();
    }
    void TearDown() override {
        // The callbacks write into this fixture, so they are dropped before the base class takes
        // the scene apart.
        subs.clear();
        CombatFixture::TearDown();
    }

    // A tower in the scene, not yet initialised: callers set its fields first.
    static UnitTower* MakeTower(_TowerType type, std::vector<UnitStat> stats,
                                const engine::Vector3& position = {0, 0, 0}) {
        engine::GameObject* object = engine::GameObject::Create("Tower");
        object->transform()->SetPosition(position);
        object->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        auto* tower = object->AddComponent<UnitTower>();
        tower->towerType = type;
        tower->stats = std::move(stats);
        return tower;
    }

    // A next-level template, dormant as a packaged one would be.
    static UnitTower* MakeTowerTemplate(const std::string& name, std::vector<int> cost) {
        auto* tower = MakeTemplate(name)->AddComponent<UnitTower>();
        UnitStat stat;
        stat.cost = std::move(cost);
        // Zero durations do not make the work instant: a construction still takes two frames,
        // which is why many tests run Frames(2).
        stat.buildDuration = 0;
        stat.unBuildDuration = 0;
        tower->stats = {stat};
        return tower;
    }

    static UnitStat Stat(std::vector<int> cost, float buildDuration = 0) {
        UnitStat stat;
        stat.cost = std::move(cost);
        stat.buildDuration = buildDuration;
        // Building and selling take the same time, so one number sets up both.
        stat.unBuildDuration = buildDuration;
        return stat;
    }

    static std::vector<int> Resources() {
        std::vector<int> values;
        for (const game::Rsc& rsc : ResourceManager::GetResourceList()) {
            values.push_back(rsc.value);
        }
        return values;
    }

    // How many instances of the template the pool has handed out and not had back.
    static int LiveFromPool(engine::GameObject* scaffold) {
        // A negative ID means that the pool does not know the template, so no instance can be out.
        int id = game::ObjectPoolManager::GetPoolID(scaffold);
        if (id < 0) {
            return 0;
        }
        return static_cast<int>(
            game::ObjectPoolManager::instance->poolList[static_cast<std::size_t>(id)]
                .activeList.size());
    }

    // Tower events as "Event@frame".
    void Listen() {
        // Makes one callback per event. It keeps the name as a bare pointer, so it should be given
        // string literals, which live as long as the program.
        auto note = [this](const char* name) {
            return [this, name](UnitTower*) {
                events.push_back(std::string(name) + "@" +
                                 std::to_string(engine::Time::frameCount()));
            };
        };
        subs.push_back(Rampart::onTowerConstructingE.Subscribe(note("Constructing")));
        subs.push_back(Rampart::onTowerConstructedE.Subscribe(note("Constructed")));
        subs.push_back(Rampart::onTowerUpgradingE.Subscribe(note("Upgrading")));
        subs.push_back(Rampart::onTowerUpgradedE.Subscribe(note("Upgraded")));
        subs.push_back(Rampart::onTowerSoldE.Subscribe(note("Sold")));
        subs.push_back(Rampart::onTowerDestroyedE.Subscribe(note("Destroyed")));
    }
    std::string At(const char* name, std::uint64_t frame) const {
        return std::string(name) + "@" + std::to_string(frame);
    }

    std::vector<std::string> events;
    // A subscription ends when its object goes, so they are kept here for the length of the test.
    std::vector<engine::Subscription> subs;
};

// ------------------------------------------------------------------- prices

TEST_F(UnitTowerTest, PricesRoundHalvesToTheEvenNeighbour) {
    struct Case {
        std::vector<int> list;
        float multiplier;
        std::vector<int> expected;
    };
    // 12.5 becomes 12, 17.5 becomes 18, 1.5 becomes 2 and 2.5 becomes 2; rounding halves up would
    // give 13 and 3 instead. The 100 x 0.9 case must give 90 although 0.9 has no exact float.
    const std::vector<Case> cases = {
        {{25, 35, 3, 5}, 0.5f, {12, 18, 2, 2}},
        {{100}, 0.9f, {90}},
        {{7, 9}, 0.75f, {5, 7}},  // 5.25 and 6.75 go to the nearest
        {{4, 0}, 1.0f, {4, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnitTower::ApplyCostMultiplier(c.list, c.multiplier), c.expected)
            << "multiplier " << c.multiplier;
    }
}

TEST_F(UnitTowerTest, SampleCostsItsBuildPriceAndTheBuiltTowerItsNextUpgrade) {
    UnitTower* sample = MakeTower(_TowerType::Turret, {Stat({25, 35, 9}), Stat({40})});
    sample->SetAsSampleTower(sample);
    EXPECT_TRUE(sample->IsSampleTower());
    // A sample is parked far above the scene until a drag needs it.
    EXPECT_EQ(sample->transform()->position(), engine::Vector3(0, 99999, 0));
    // Cost lists follow the two resources: the third entry is cut, the short one padded.
    EXPECT_EQ(sample->stats[0].cost, std::vector<int>({25, 35}));
    EXPECT_EQ(sample->stats[1].cost, std::vector<int>({40, 0}));
    // GetCost depends on the tower's role: a sample answers with its first price, while a built
    // tower answers with the price of its next level.
    EXPECT_EQ(sample->GetCost(), std::vector<int>({25, 35}));

    UnitTower* tower = MakeTower(_TowerType::Block, {Stat({10}), Stat({30, 5})});
    tower->InitTower(3);
    // The value starts as the first price, already padded to two resources.
    EXPECT_EQ(tower->value, std::vector<int>({10, 0}));
    EXPECT_EQ(tower->GetCost(), std::vector<int>({30, 5}));
    // The last stat level is made current by hand. With no next-level templates either, there is
    // nothing left to buy and the list is empty.
    tower->currentActiveStat = 1;
    EXPECT_TRUE(tower->GetCost(0).empty());  // nothing left: "no next level tower?"
}

TEST_F(UnitTowerTest, RefundIsTheTruncatedShareOfTheValue) {
    UnitTower* tower = MakeTower(_TowerType::Block, {Stat({15, 20})});
    tower->InitTower(1);
    // The ratio is one half here: 15 gives 7.5, cut to 7, and 20 gives 10.
    EXPECT_EQ(tower->GetValue(), std::vector<int>({7, 10}));
    GameControl::instance->sellTowerRefundRatio = 0.3f;
    // The value grows to {20, 25}. At 0.3 that is 6 and 7.5, and the half is cut off again, where
    // a price would be rounded.
    tower->AddValue({5, 5});
    EXPECT_EQ(tower->GetValue(), std::vector<int>({6, 7}));
}

// ---------------------------------------------------------------- start of life

TEST_F(UnitTowerTest, InitialisationPreparesEffectsMoneyListsAndTargetMask) {
    struct Case {
        _TowerType type;
        _TargetMode mode;
        engine::LayerMask mask;
    };
    // Layer 31 holds ground creeps, 30 flying ones and 29 towers, so Hybrid needs both creep
    // layers in its mask.
    const std::vector<Case> cases = {
        {_TowerType::Turret, _TargetMode::Hybrid, engine::LayerMask::Of({31, 30})},
        {_TowerType::Turret, _TargetMode::Air, engine::LayerMask::Of({30})},
        {_TowerType::AOE, _TargetMode::Ground, engine::LayerMask::Of({31})},
        // A support tower buffs towers whatever its mode.
        {_TowerType::Support, _TargetMode::Air, engine::LayerMask::Of({29})},
    };
    for (const Case& c : cases) {
        // The three costs must be cut to two and the single gain padded to two, while the second
        // stat block starts from an empty cost list.
        UnitStat stat = Stat({5, 6, 7});
        stat.rscGain = {1};
        UnitTower* tower = MakeTower(c.type, {stat, Stat({})});
        tower->targetMode = c.mode;
        // The tower's ID also becomes the effect ID of slow, dot and buff in every stat level, not
        // just in the current one.
        tower->InitTower(42);
        EXPECT_EQ(tower->gameObject()->layer(), Rampart::GetLayerTower());
        EXPECT_TRUE(tower->isTower);
        EXPECT_EQ(tower->maskTarget, c.mask) << static_cast<int>(c.type);
        for (const UnitStat& s : tower->stats) {
            EXPECT_EQ(s.slow.effectID, 42);
            EXPECT_EQ(s.dot.effectID, 42);
            EXPECT_EQ(s.buff.effectID, 42);
            EXPECT_EQ(s.cost.size(), 2u);
            EXPECT_EQ(s.rscGain.size(), 2u);
        }
        EXPECT_EQ(tower->value, std::vector<int>({5, 6}));
    }
}

TEST_F(UnitTowerTest, ContentNamesTheKindType) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("rampart-tower-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ".json");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the loader opens the file.
    std::ofstream(file) << R"({ "name": "Pulse", "components": [ { "class": "UnitTower",
        "type": "AOE", "targetMode": "Air", "canBeSold": false, "level": 2,
        "stats": [ { "cost": [5, 1], "buildDuration": 0.5 } ] } ] })";
    engine::Result<engine::GameObject*> loaded = engine::SceneFile::LoadTemplate(file.string());
    // The file is removed before the assertions, because a failing ASSERT leaves the test at once.
    std::filesystem::remove(file);
    ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
    auto* tower = loaded.value()->GetComponent<UnitTower>();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->towerType, _TowerType::AOE);
    EXPECT_EQ(tower->targetMode, _TargetMode::Air);
    EXPECT_FALSE(tower->canBeSold);
    EXPECT_EQ(tower->level, 2);
    ASSERT_EQ(tower->stats.size(), 1u);
    EXPECT_FLOAT_EQ(tower->stats[0].buildDuration, 0.5f);
    // Writing the object out again must give the type by name under the same key that it was read
    // from.
    EXPECT_NE(engine::SceneFile::Dump(*loaded.value()).find("\"type\": \"AOE\""),
              std::string::npos);
}

TEST_F(UnitTowerTest, CreationAddsADefaultStatBlockAndDropsMissingNextLevels) {
    UnitTower* next = MakeTowerTemplate("Next", {10});
    engine::GameObject* object = engine::GameObject::Create("Tower");
    // The object is switched off while the component is added and filled, so the tower's creation
    // step runs at SetActive(true) and sees the list set here.
    object->SetActive(false);
    auto* tower = object->AddComponent<UnitTower>();
    // The first entry is an empty reference. It must be dropped and the valid one must move up to
    // index 0.
    tower->nextLevelTowerList = {engine::Ref<UnitTower>(), next};
    object->SetActive(true);
    // No stats were given, so exactly one default block is expected.
    EXPECT_EQ(tower->stats.size(), 1u);
    ASSERT_EQ(tower->nextLevelTowerList.size(), 1u);
    EXPECT_EQ(tower->nextLevelTowerList[0].get(), next);
}

// --------------------------------------------------------------- construction

TEST_F(UnitTowerTest, ConstructionOfDurationZeroEndsTwoFramesAfterItStarts) {
    UnitTower* tower = MakeTower(_TowerType::Block, {Stat({10}, 0)});
    tower->InitTower(1);
    // Both events are compared with this frame number, so it is read just before Build.
    const std::uint64_t start = engine::Time::frameCount();
    tower->Build(false);
    EXPECT_TRUE(tower->IsInConstruction());
    EXPECT_EQ(events, std::vector<std::string>({At("Constructing", start)}));
    Frame();
    EXPECT_TRUE(tower->IsInConstruction());
    // With a duration of 0 the share of time passed must still stay at or below 1.
    EXPECT_LE(tower->GetBuildProgress(), 1.0f);
    Frame();
    EXPECT_FALSE(tower->IsInConstruction());
    // The field keeps its final 1 after the work, while GetBuildProgress goes back to 0 once
    // nothing is under way.
    EXPECT_FLOAT_EQ(tower->buildProgress, 1.0f);
    EXPECT_EQ(events,
              std::vector<std::string>({At("Constructing", start), At("Constructed", start + 2)}));
}

TEST_F(UnitTowerTest, ConstructionProgressRisesToOneAndHiddenRenderersComeBack) {
    UnitTower* tower = MakeTower(_TowerType::Block, {Stat({10}, 0.04f)});
    tower->hideWhenBuilding = true;
    engine::GameObject* body = engine::GameObject::Create("Body");
    body->transform()->SetParent(tower->transform());
    auto* mesh = body->AddComponent<engine::MeshRenderer>();
    // Switched on at the end even though the construction did not hide it.
    auto* off = tower->gameObject()->AddComponent<engine::MeshRenderer>();
    tower->InitTower(1);
    // This renderer is switched off by the test after InitTower and before Build, to see what the
    // end of the construction does to it.
    off->SetEnabled(false);
    tower->Build(false);
    EXPECT_FALSE(mesh->enabled());

    float last = 0;
    int frames = 0;
    // The limit of 20 frames keeps a construction that never ends from hanging the test.
    while (tower->IsInConstruction() && frames < 20) {
        Frame();
        ++frames;
        EXPECT_GE(tower->buildProgress, last);
        EXPECT_LE(tower->buildProgress, 1.0f);
        last = tower->buildProgress;
    }
    EXPECT_FALSE(tower->IsInConstruction());
    EXPECT_EQ(tower->GetBuildProgress(), 0.0f);  // nothing under way
    EXPECT_TRUE(mesh->enabled());
    EXPECT_TRUE(off->enabled());
    // The second frame is the first to count time: 1/60, 2/60, then 3/60
    // passes 0.04 s.
    EXPECT_EQ(frames, 4);
}

TEST_F(UnitTowerTest, SaleRaisesConstructingThenSoldAndRefundsTheValue) {
    UnitTower* tower = MakeTower(_TowerType::Block, {Stat({15, 20}, 0.05f)});
    tower->InitTower(1);
    // The reference turns false when the object is removed, which a raw pointer cannot show.
    engine::Ref<engine::GameObject> object(tower->gameObject());
    const std::uint64_t start = engine::Time::frameCount();
    // A sale is a construction run backwards: it raises the same Constructing event, and its
    // progress falls from 1.
    tower->Sell();
    EXPECT_EQ(tower->construction, UnitTower::_Construction::Deconstructing);
    Frames(2);
    float last = 1;
    int frames = 0;
    // The object is tested before the tower is touched, since the tower's pointer is no longer
    // valid once its object is gone.
    while (object && tower->IsInConstruction() && frames < 20) {
        EXPECT_LE(tower->buildProgress, last);
        last = tower->buildProgress;
        Frame();
        ++frames;
    }
    EXPECT_LT(last, 0.5f);  // it fell on the way
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], At("Constructing", start));
    EXPECT_EQ(events[1].substr(0, 5), "Sold@");  // and no destroyed event
    // Half of {15, 20}, with fractions cut, is {7, 10}, added to 100 each.
    EXPECT_EQ(Resources(), std::vector<int>({107, 110}));
    EXPECT_FALSE(object);  // removed with the frame that ended it
}

TEST_F(UnitTowerTest, ATowerThatCannotBeSoldStays) {
    UnitTower* tower = MakeTower(_TowerType::Block, {Stat({15, 20})});
    tower->InitTower(1);
    tower->canBeSold = false;
    tower->Sell();
    // A sale of duration 0 would be over within three frames, so it would have shown in the events
    // and the resources.
    Frames(3);
    EXPECT_FALSE(tower->IsInConstruction());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Resources(), std::vector<int>({100, 100}));
}

// ------------------------------------------------------------------- upgrades

TEST_F(UnitTowerTest, StatLevelsComeBeforeNextLevelTemplates) {
    UnitTower* tower = MakeTower(_TowerType::Block, {Stat({10}), Stat({20}), Stat({30})});
    tower->nextLevelTowerList = {MakeTowerTemplate("A", {50}), MakeTowerTemplate("B", {60})};
    tower->InitTower(1);
    // Two templates are waiting, yet one option is offered: while stat levels remain, the next of
    // them is the only choice.
    EXPECT_EQ(tower->ReadyToBeUpgrade(), 1);
    EXPECT_EQ(tower->Upgrade(0), "");
    EXPECT_EQ(tower->level, 2);
    EXPECT_EQ(tower->currentActiveStat, 1);
    EXPECT_EQ(tower->ReadyToBeUpgrade(), 1);
    EXPECT_EQ(events.back(), At("Upgrading", engine::Time::frameCount()));
    // The level and the active stat change at the call, but the Upgraded event comes when the
    // construction ends two frames later.
    Frames(2);
    EXPECT_EQ(events.back(), At("Upgraded", engine::Time::frameCount()));
    EXPECT_EQ(tower->Upgrade(0), "");
    EXPECT_EQ(tower->level, 3);
    // The stat levels are used up, so the number of options is now the number of templates.
    EXPECT_EQ(tower->ReadyToBeUpgrade(), 2);
    // The value gathers all three prices, 10 + 20 + 30 = 60. The resources fall by the two
    // upgrades alone, 100 - 20 - 30 = 50, because InitTower charges nothing.
    EXPECT_EQ(tower->value, std::vector<int>({60, 0}));
    EXPECT_EQ(Resources(), std::vector<int>({50, 100}));
}

TEST_F(UnitTowerTest, UpgradeRefusalsSpendNothing) {
    UnitTower* top = MakeTower(_TowerType::Block, {Stat({10})});
    top->InitTower(1);
    EXPECT_EQ(top->ReadyToBeUpgrade(), 0);
    EXPECT_EQ(top->Upgrade(0), "Tower is at maximum level!");

    UnitTower* tower = MakeTower(_TowerType::Block, {Stat({10})});
    // The price of 150 is more than the 100 in stock, so the option exists but cannot be paid for.
    tower->nextLevelTowerList = {MakeTowerTemplate("Dear", {150, 0})};
    tower->InitTower(2);
    EXPECT_EQ(tower->ReadyToBeUpgrade(), 1);
    // Only one option is offered: the second is refused like a finished tower.
    EXPECT_EQ(tower->Upgrade(1), "Tower is at maximum level!");
    EXPECT_EQ(tower->Upgrade(0), "Insufficient Resource");
    EXPECT_EQ(Resources(), std::vector<int>({100, 100}));
    EXPECT_EQ(tower->level, 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(UnitTowerTest, NextLevelTemplateReplacesTheTowerAtOnce) {
    UnitTower* tower = MakeTower(_TowerType::Block, {Stat({10, 2}), Stat({20, 0})}, {3, 0, 4});
    UnitTower* next = MakeTowerTemplate("Next", {40, 1});
    tower->nextLevelTowerList = {next};
    tower->InitTower(7);
    ASSERT_EQ(tower->Upgrade(0), "");
    // The level is set away from its natural 2, so that a clone level of 4 proves it was counted
    // up from the old tower.
    tower->level = 3;
    // The node is a local that towers merely point to, so it has to live until the end of the
    // test.
    game::NodeTD node;
    tower->SetPlatform(nullptr, &node);
    // Removes the Upgrading event of the first upgrade, leaving the list to the replacement.
    events.clear();
    engine::Ref<engine::GameObject> old(tower->gameObject());

    ASSERT_EQ(tower->Upgrade(0), "");
    EXPECT_FALSE(old);  // gone at once
    // The search finds the clone alone: the old tower is gone and the dormant template is not
    // counted.
    std::vector<UnitTower*> towers = engine::FindObjectsOfType<UnitTower>();
    ASSERT_EQ(towers.size(), 1u);
    UnitTower* clone = towers[0];
    EXPECT_EQ(clone->level, 4);
    // The clone takes over the ID, the node and the position, so whatever refers to the tower by
    // these still fits.
    EXPECT_EQ(clone->instanceID, 7);
    EXPECT_EQ(clone->occupiedNode, &node);
    EXPECT_EQ(clone->transform()->position(), engine::Vector3(3, 0, 4));
    // Its own first price plus all the old tower had gathered (10 + 20, 2 + 0).
    EXPECT_EQ(clone->value, std::vector<int>({70, 3}));
    // 100 - 20 - 40 leaves 40, and 100 - 0 - 1 leaves 99. The 10 and 2 of the first level were
    // never charged here.
    EXPECT_EQ(Resources(), std::vector<int>({40, 99}));
    Frames(2);
    const std::uint64_t now = engine::Time::frameCount();
    // The replacement goes through a construction of its own, whose duration of 0 takes the usual
    // two frames.
    EXPECT_EQ(events, std::vector<std::string>({At("Upgrading", now - 2), At("Upgraded", now)}));
}

// ------------------------------------------------------------- kinds' cycles

TEST_F(UnitTowerTest, AreaTowerPulsesEveryCooldownAndHitsEachUnitInRange) {
    engine::GameObject* pulse = MakeTemplate("Pulse");
    // The building time of 1.5 is longer than the cooldown of 1, so the first cooldown runs out
    // before the tower is ready.
    UnitStat stat = Stat({10}, 1.5f);
    stat.cooldown = 1;
    stat.range = 3;
    stat.damageMin = stat.damageMax = 4;
    stat.hit = 1;
    stat.effectObject = pulse;
    // Effects that are not taken back stay on the pool's active list, so its length counts all
    // pulses so far.
    stat.autoDestroyEffect = false;
    UnitTower* tower = MakeTower(_TowerType::AOE, {stat});
    tower->InitTower(1);
    tower->Build(false);
    // Still under construction when the first cooldown ends: it waits, then
    // pulses once built.
    engine::Engine::Advance(1.4);
    EXPECT_EQ(LiveFromPool(pulse), 0);
    // At 1.6 seconds the construction is over and the delayed pulse has come; the next two follow
    // at intervals of one cooldown.
    engine::Engine::Advance(0.2);
    EXPECT_EQ(LiveFromPool(pulse), 1);  // nothing in range, still a pulse
    engine::Engine::Advance(1.0);
    EXPECT_EQ(LiveFromPool(pulse), 2);

    // The units enter after the second pulse, so the third is the only one that can hit them: 100
    // - 4 = 96. At distance 8 the far unit is outside the range of 3.
    game::Unit* near = MakeUnit("Near", {1, 0, 0}, CreepLayer());
    game::Unit* flying = MakeUnit("Flying", {0, 0, 1}, game::Rampart::GetLayerCreepF());
    game::Unit* far = MakeUnit("Far", {8, 0, 0}, CreepLayer());
    engine::Engine::Advance(1.0);
    EXPECT_EQ(LiveFromPool(pulse), 3);
    EXPECT_FLOAT_EQ(near->HP, 96);
    EXPECT_FLOAT_EQ(flying->HP, 96);
    EXPECT_FLOAT_EQ(far->HP, 100);
}

TEST_F(UnitTowerTest, MineFiresAtOnceWhenACreepIsAlreadyInRange) {
    engine::GameObject* blast = MakeTemplate("Blast");
    UnitStat stat = Stat({10}, 1);
    // Two distances matter for a mine: a creep within range 1 sets it off, and the blast then
    // hurts creeps within radius 3. The unit at 2.5 is hurt without being able to trigger it.
    stat.range = 1;
    stat.aoeRadius = 3;
    stat.damageMin = stat.damageMax = 30;
    stat.hit = 1;
    stat.effectObject = blast;
    stat.autoDestroyEffect = false;
    // The creeps stand in place before InitTower, which is what lets the mine go off during that
    // very call.
    game::Unit* trigger = MakeUnit("Trigger", {0.5f, 0, 0}, CreepLayer());
    game::Unit* aside = MakeUnit("Aside", {2.5f, 0, 0}, CreepLayer());
    UnitTower* mine = MakeTower(_TowerType::Mine, {stat});
    mine->targetMode = _TargetMode::Air;  // a mine ignores the mode
    engine::Ref<engine::GameObject> object(mine->gameObject());
    mine->InitTower(1);
    EXPECT_TRUE(mine->destroyed);  // before any construction
    EXPECT_FLOAT_EQ(trigger->HP, 70);
    EXPECT_FLOAT_EQ(aside->HP, 70);
    EXPECT_EQ(LiveFromPool(blast), 1);
    // There is no Constructing event, since the mine was used up before Build was called.
    EXPECT_EQ(events, std::vector<std::string>({At("Destroyed", engine::Time::frameCount())}));
    Frame();
    EXPECT_FALSE(object);
}

TEST_F(UnitTowerTest, MineIgnoresFlyingCreepsAndABlastOfRadiusZeroHurtsNoOne) {
    UnitStat stat = Stat({10}, 0);
    stat.range = 1;
    stat.aoeRadius = 0;
    game::Unit* flying = MakeUnit("Flying", {0.5f, 0, 0}, game::Rampart::GetLayerCreepF());
    // A weak reference is kept because the mine removes itself during the test.
    engine::Ref<UnitTower> mine(MakeTower(_TowerType::Mine, {stat}));
    mine->InitTower(1);
    // Half a second with a flying creep at distance 0.5, inside the range of 1, must not set the
    // mine off.
    engine::Engine::Advance(0.5);
    ASSERT_TRUE(mine);
    EXPECT_FALSE(mine->destroyed);
    game::Unit* ground = MakeUnit("Ground", {0, 0, 0.5f}, CreepLayer());
    // 0.15 seconds are enough for the mine to notice the ground creep, go off and be removed.
    engine::Engine::Advance(0.15);
    EXPECT_FALSE(mine);  // used up and gone
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].substr(0, 10), "Destroyed@");
    // Even the creep that set it off keeps its 100 hit points, because a blast of radius 0 reaches
    // nobody.
    EXPECT_FLOAT_EQ(ground->HP, 100);
    EXPECT_FLOAT_EQ(flying->HP, 100);
}

TEST_F(UnitTowerTest, ResourceTowerProducesTheSameAmountEveryCycle) {
    UnitStat stat = Stat({10}, 0);
    stat.cooldown = 2;
    stat.rscGain = {10};
    UnitTower* tower = MakeTower(_TowerType::Resource, {stat});
    tower->InitTower(1);
    for (int cycle = 1; cycle <= 3; ++cycle) {
        // Each advance covers exactly one cooldown, so the first resource reads 110, 120 and 130.
        engine::Engine::Advance(2.0);
        EXPECT_EQ(Resources(), std::vector<int>({100 + 10 * cycle, 100})) << "cycle " << cycle;
    }
    // Producing must leave the stat's own list alone. It was merely padded to two entries, and a
    // list changed by each cycle would make the gain drift.
    EXPECT_EQ(tower->stats[0].rscGain, std::vector<int>({10, 0}));
}

TEST_F(UnitTowerTest, SupportTowerBuffsTowersInRangeItselfIncluded) {
    UnitStat stat = Stat({10}, 0);
    stat.range = 3;
    stat.buff.damageBuff = 0.25f;
    UnitTower* support = MakeTower(_TowerType::Support, {stat});
    UnitTower* turret = MakeTower(_TowerType::Turret, {Stat({10})}, {2, 0, 0});
    UnitTower* distant = MakeTower(_TowerType::Turret, {Stat({10})}, {9, 0, 0});
    // The turrets are initialised first, because the support tower looks for towers in its own
    // InitTower and the buffs are read with no frame between.
    turret->InitTower(2);
    distant->InitTower(3);
    support->InitTower(1);
    EXPECT_FLOAT_EQ(support->damageBuffMul, 0.25f);
    EXPECT_FLOAT_EQ(turret->damageBuffMul, 0.25f);
    // The turret at distance 2 lies within the range of 3, the one at 9 does not, and the support
    // tower counts itself at distance 0.
    EXPECT_FLOAT_EQ(distant->damageBuffMul, 0.0f);
}

// -------------------------------------------------------------------- removal

TEST_F(UnitTowerTest, DestroyedRaisesItsEventOnceAndRemovesTheTower) {
    UnitTower* tower = MakeTower(_TowerType::Block, {Stat({10})});
    tower->InitTower(1);
    // Destroyed does not remove the object at the call; the reference turns false after the next
    // frame.
    engine::Ref<engine::GameObject> object(tower->gameObject());
    tower->Destroyed(5);  // the delay is not used
    tower->Destroyed(0);
    EXPECT_EQ(events, std::vector<std::string>({At("Destroyed", engine::Time::frameCount())}));
    Frame();
    EXPECT_FALSE(object);
}

// ------------------------------------------------------------- drag-and-drop

TEST_F(UnitTowerTest, DragEndsWithoutBuildingOnEscapeRightButtonOrAClearedFlag) {
    // Plain function pointers suffice, since the lambdas capture nothing and act on static input
    // and drag state.
    struct Case {
        const char* label;
        void (*cancel)();
        void (*undo)();
    };
    const std::vector<Case> cases = {
        {"escape", [] { engine::InputFeed::PressKey(engine::KeyCode::Escape); },
         [] { engine::InputFeed::ReleaseKey(engine::KeyCode::Escape); }},
        {"right button", [] { engine::InputFeed::PressMouse(1); },
         [] { engine::InputFeed::ReleaseMouse(1); }},
        {"flag cleared", [] { UnitTower::ExitDragNDrop(); }, [] {}},
    };
    UnitTower* source = MakeTowerTemplate("Source", {10});
    for (const Case& c : cases) {
        std::vector<bool> drags;
        // The subscription lives for one round of the loop and writes into that round's list, so
        // the cases do not see each other's drags.
        engine::Subscription sub =
            Rampart::onDragNDropE.Subscribe([&](bool on) { drags.push_back(on); });
        UnitTower* sample = MakeTower(_TowerType::Turret, {Stat({10})});
        sample->SetAsSampleTower(source);
        // The routine is started directly, without a build manager, to test the drag's own
        // cancelling.
        sample->StartRoutine(sample->DragNDropRoutine(-1));
        EXPECT_TRUE(drags.empty()) << c.label;  // the drag begins a frame later
        Frames(3);
        EXPECT_TRUE(UnitTower::InDragNDrop()) << c.label;
        EXPECT_EQ(drags, std::vector<bool>({true})) << c.label;
        c.cancel();
        Frame();
        EXPECT_EQ(drags, std::vector<bool>({true, false})) << c.label;
        EXPECT_FALSE(UnitTower::InDragNDrop()) << c.label;
        EXPECT_FALSE(sample->gameObject()->activeSelf()) << c.label;
        // The key or button is released and one frame run, or the next case would start with its
        // cancel still held down.
        c.undo();
        Frame();
    }
    // Nothing active may remain: the samples were switched off and the source is a dormant
    // template.
    EXPECT_EQ(engine::FindObjectsOfType<UnitTower>().size(), 0u);
    EXPECT_TRUE(events.empty());
}

// A build manager in drag mode over one 3 x 3 platform seen from above by the
// main camera, with one buildable tower (build index 0, price 10).
class TowerDragTest : public UnitTowerTest {
  protected:
    void SetUp() override {
        UnitTowerTest::SetUp();
        engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform()->SetPositionAndRotation({0, 10, 0},
                                                          engine::Quaternion::Euler(90, 0, 0));
        camera = cameraObject->AddComponent<engine::Camera>();

        engine::GameObject* platform = engine::GameObject::Create("Platform");
        // A scale of 4.5 makes three tiles of 1.5 with centres at -1.5, 0 and 1.5, so the platform
        // ends at 2.25 on every side.
        platform->transform()->SetLocalScale({4.5f, 1, 4.5f});
        platform->AddComponent<engine::BoxCollider>()->size = {1, 0.2f, 1};
        // The virtual call lets a derived fixture choose the kind of platform while the rest of
        // the setup stays shared.
        platform->AddComponent<game::PlatformTD>()->walkable = WalkablePlatform();

        gun = MakeTowerTemplate("Gun", {10});
        gun->scaffoldID = 0;
        gun->unitName = "Gun";
        gun->gameObject()->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        // The tower list has to be filled before the manager's Init and its first frame, since the
        // samples are made from the known towers.
        Rampart::towerDBList = {gun};

        engine::GameObject::Create("Indicators")->AddComponent<game::IndicatorControl>()->Init();
        auto* manager = engine::GameObject::Create("BuildManager")->AddComponent<BuildManager>();
        manager->buildMode = game::_BuildMode::DragNDrop;
        manager->Init();
        Frame();  // its start makes the samples
        // Subscribed after the first frame, so that drags and messages hold what the test itself
        // causes.
        drag = Rampart::onDragNDropE.Subscribe([this](bool on) { drags.push_back(on); });
        message = Rampart::onGameMessageE.Subscribe(
            [this](const std::string& m) { messages.push_back(m); });
    }
    void TearDown() override {
        // These callbacks hold this fixture as well, so they go before the base class is torn
        // down.
        drag = {};
        message = {};
        UnitTowerTest::TearDown();
    }

    virtual bool WalkablePlatform() const { return false; }

    engine::Vector3 ScreenPoint(const engine::Vector3& world) const {
        engine::Vector3 point = camera->WorldToScreenPoint(world);
        // The camera's point carries a depth in z. A pointer position has none, so it is set to 0.
        return {point.x, point.y, 0};
    }
    void PointAt(const engine::Vector3& world) const {
        const engine::Vector3 point = ScreenPoint(world);
        engine::InputFeed::MoveMouse({point.x, point.y});
    }

    engine::Camera* camera = nullptr;
    UnitTower* gun = nullptr;
    std::vector<bool> drags;
    std::vector<std::string> messages;
    engine::Subscription drag, message;
};

TEST_F(TowerDragTest, ReleaseOverAFreeTileBuildsTheTower) {
    UnitTower* sample = BuildManager::GetSampleTower(0);
    ASSERT_NE(sample, nullptr);
    // The pointer is 0.1 off the centre in both directions, so a preview at (1.5, 0, -1.5) proves
    // that it snaps to the tile.
    PointAt({1.4f, 0, -1.6f});
    ASSERT_EQ(BuildManager::StartDragNDrop(0, -1), "");
    Frames(2);
    EXPECT_EQ(drags, std::vector<bool>({true}));
    EXPECT_TRUE(UnitTower::InDragNDrop());
    EXPECT_TRUE(game::IndicatorControl::InDragNDropPhase());
    EXPECT_EQ(game::IndicatorControl::instance->currentTower.get(), sample);
    // The preview follows the pointer from tile centre to tile centre.
    EXPECT_EQ(sample->transform()->position(), engine::Vector3(1.5f, 0, -1.5f));
    PointAt({-1.6f, 0, 0.2f});
    Frame();
    EXPECT_EQ(sample->transform()->position(), engine::Vector3(-1.5f, 0, 0));
    // Moving the pointer during a drag must not build anything.
    EXPECT_TRUE(BuiltTowers().empty());

    engine::InputFeed::PressMouse(0);
    Frame();
    std::vector<UnitTower*> built = BuiltTowers();
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0]->transform()->position(), engine::Vector3(-1.5f, 0, 0));
    EXPECT_EQ(built[0]->value, std::vector<int>({10, 0}));
    // Even a tower of building time 0 is still under construction in the frame that placed it.
    EXPECT_TRUE(built[0]->IsInConstruction());
    // The price of 10 is charged once, and the tower's value holds the same sum.
    EXPECT_EQ(Resources(), std::vector<int>({90, 100}));
    EXPECT_EQ(drags, std::vector<bool>({true, false}));
    EXPECT_FALSE(UnitTower::InDragNDrop());
    EXPECT_FALSE(game::IndicatorControl::InDragNDropPhase());
    EXPECT_FALSE(sample->gameObject()->activeSelf());
    EXPECT_TRUE(messages.empty());
}

TEST_F(TowerDragTest, ReleaseOffThePlatformShowsTheRefusal) {
    UnitTower* sample = BuildManager::GetSampleTower(0);
    // x = 6 lies well beyond the platform's edge at 2.25, so the ray meets nothing.
    PointAt({6, 0, 0});
    ASSERT_EQ(BuildManager::StartDragNDrop(0, -1), "");
    Frames(2);
    // Nothing under the pointer: the preview hangs 30 units along the ray.
    const engine::Ray ray = camera->ScreenPointToRay(ScreenPoint({6, 0, 0}));
    EXPECT_LT(engine::Vector3::Distance(sample->transform()->position(), ray.GetPoint(30)), 1e-4f);
    // From a height of 10 the ray to (6, 0, 0) drops about 0.857 per unit, so 30 units along it
    // end near y = -15.7, far below the platform.
    EXPECT_LT(sample->transform()->position().y, -15);
    engine::InputFeed::PressMouse(0);
    Frame();
    EXPECT_TRUE(BuiltTowers().empty());
    EXPECT_EQ(messages, std::vector<std::string>({"Invalid build position"}));
    EXPECT_EQ(drags, std::vector<bool>({true, false}));
    // A refused placement ends the drag like a successful one but spends nothing.
    EXPECT_EQ(Resources(), std::vector<int>({100, 100}));
}

TEST_F(TowerDragTest, EscapeCancelsTheDrag) {
    UnitTower* sample = BuildManager::GetSampleTower(0);
    PointAt({0, 0, 0});
    ASSERT_EQ(BuildManager::StartDragNDrop(0, -1), "");
    Frames(2);
    engine::InputFeed::PressKey(engine::KeyCode::Escape);
    engine::InputFeed::PressMouse(0);  // the same frame: escape comes first
    Frame();
    EXPECT_TRUE(BuiltTowers().empty());
    // The click was not handled at all: it neither built a tower nor showed a refusal.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(drags, std::vector<bool>({true, false}));
    EXPECT_FALSE(sample->gameObject()->activeSelf());
    EXPECT_EQ(Resources(), std::vector<int>({100, 100}));
}

class TowerOnWalkablePlatformTest : public TowerDragTest {
  protected:
    // SetUp reads this while it creates the platform, so the platform is already walkable when it
    // first starts and its tiles have nodes that can be blocked.
    bool WalkablePlatform() const override { return true; }
};

TEST_F(TowerOnWalkablePlatformTest, ReplacementKeepsTheNodeAndTheSaleFreesIt) {
    // Its price lists one resource of two: the missing one costs nothing.
    UnitTower* next = MakeTowerTemplate("Gun2", {20});
    next->scaffoldID = 1;
    gun->nextLevelTowerList = {next};
    BuildInfo info = BuildManager::CheckBuildPoint(ScreenPoint({1.5f, 0, 0}), 0);
    ASSERT_EQ(info.status, game::_TileStatus::Available);
    // The tower is built from the checked tile directly, without a drag, so the test can
    // concentrate on the node.
    ASSERT_EQ(BuildManager::_BuildTower(gun, &info), "");
    std::vector<UnitTower*> built = BuiltTowers();
    ASSERT_EQ(built.size(), 1u);
    // The node is remembered from the first tower, so it can be compared after the replacement and
    // after the sale.
    game::NodeTD* node = built[0]->occupiedNode;
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->walkable);
    // Lets the first construction finish, so the upgrade starts from a completed tower.
    Frames(2);

    ASSERT_EQ(built[0]->Upgrade(0), "");
    built = BuiltTowers();
    ASSERT_EQ(built.size(), 1u);
    UnitTower* clone = built[0];
    EXPECT_EQ(clone->occupiedPlatform.get(), engine::FindObjectOfType<game::PlatformTD>());
    EXPECT_EQ(clone->occupiedNode, node);
    // The indicator must point at the clone, as the tower it may have shown before no longer
    // exists.
    EXPECT_EQ(game::IndicatorControl::instance->currentTower.get(), clone);
    Frames(2);
    // Removing the old tower must not free the node, or creeps could walk through the tile on
    // which the clone stands.
    EXPECT_FALSE(node->walkable);

    clone->Sell();
    Frames(3);
    EXPECT_TRUE(BuiltTowers().empty());
    // The sale is what opens the tile to walking again.
    EXPECT_TRUE(node->walkable);
    EXPECT_FALSE(game::IndicatorControl::instance->currentTower);
    // 10 to build, 20 to upgrade, half of the 30 back.
    EXPECT_EQ(Resources(), std::vector<int>({85, 100}));
}

// ---------------------------------------------------------------- description

TEST_F(UnitTowerTest, DescriptionTexts) {
    struct Case {
        const char* label;
        _TowerType type;
        // Changes a stat that starts with a cost of 10 and defaults elsewhere, so each case names
        // only the fields that matter to its text.
        void (*setup)(UnitStat&);
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"equal damage", _TowerType::Turret,
         [](UnitStat& s) {
             // Damage per second is damage over cooldown, 10 / 0.5 = 20. Equal bounds are written
             // as one number.
             s.damageMin = s.damageMax = 10;
             s.cooldown = 0.5f;
         },
         "Damage:  10\nDamage Per Second:  20 dps\nCooldown:\t 0.5s\n"},
        {"range of damage with area", _TowerType::AOE,
         [](UnitStat& s) {
             // The mean of 5 and 8 is 6.5, and over 2 seconds that makes 3.25, shown as 3. The
             // area radius adds the (AOE) mark.
             s.damageMin = 5;
             s.damageMax = 8;
             s.cooldown = 2;
             s.aoeRadius = 1;
         },
         "Damage:  5-8\nDamage Per Second:  3 dps (AOE)\nCooldown:\t 2.0s\n"},
        {"effects", _TowerType::Turret,
         [](UnitStat& s) {
             s.damageMin = s.damageMax = 4;
             s.cooldown = 1;
             // The critical chance gets its own line but does not raise the 4 damage per second.
             s.crit.chance = 0.15f;
             s.stun = {0.2f, 1};
             // The text names the part taken away: a multiplier of 0.7 reads as 30%.
             s.slow = game::Slow(0.7f, 1.5f);
             // 3 seconds at one tick per 0.5 make 6 ticks of 2, hence the 12 in the text.
             s.dot.duration = 3;
             s.dot.interval = 0.5f;
             s.dot.value = 2;
         },
         "Damage:  4\nDamage Per Second:  4 dps\nCooldown:\t 1.0s\n"
         "\n15% Chance to X2 Damage\n20% Chance to stuns target"
         "\nSlows target  30%  for 1.5 seconds\nDamage target by 12 over 3s"},
        {"shield and kill", _TowerType::Turret,
         [](UnitStat& s) {
             // With no damage both damage lines are left out, and the text begins with an empty
             // line before the cooldown.
             s.damageMin = s.damageMax = 0;
             s.damageShieldOnly = true;
             s.shieldBreak = 0.1f;
             s.shieldPierce = 0.05f;
             s.instantKill = {0.02f, 0.3f};
         },
         "\nCooldown:\t 1.0s\n\nDamage target's shield only\n10% Chance to break shield"
         "\n5% Chance to pierce shield\n2% Chance to kill target instantly"},
        {"mine", _TowerType::Mine, [](UnitStat& s) { s.damageMin = s.damageMax = 30; },
         "Damage:  30\nDamage Per Second:  30 dps\n"},
        {"support", _TowerType::Support,
         [](UnitStat& s) {
             s.buff.damageBuff = 0.1f;
             s.buff.rangeBuff = 0.25f;
             // Slow healing is turned into whole points: 0.25 per second reads as 1 HP every 4
             // seconds, while the next case's 3 per second is given per second.
             s.buff.regenHP = 0.25f;
         },
         "Damage Buff: 10%\nRange Buff: 25%\n\nRegen 1HP every 4s"},
        {"support healing fast", _TowerType::Support, [](UnitStat& s) { s.buff.regenHP = 3; },
         "\nRegen 3HP every 1s"},
        {"resource", _TowerType::Resource, [](UnitStat&) {}, "Regenerate resource overtime"},
        {"block", _TowerType::Block, [](UnitStat&) {}, ""},
        {"custom", _TowerType::Turret,
         [](UnitStat& s) {
             // A custom text replaces everything, including the damage lines that a turret would
             // otherwise get.
             s.useCustomDesp = true;
             s.desp = "Fires twice.";
         },
         "Fires twice."},
    };
    for (const Case& c : cases) {
        UnitStat stat = Stat({10});
        c.setup(stat);
        UnitTower* tower = MakeTower(c.type, {stat});
        // InitTower is not called: the text depends on the type and the current stat alone.
        EXPECT_EQ(tower->GetDespStats(), c.expected) << c.label;
    }
}

}  // namespace
