/*
 * Checks how a unit picks, keeps, aims at and fires on a target, and how it lends buffs to units
 * near it. Each test starts from one tower at the origin that looks for creeps. Some tests call
 * the scan or the aiming step by hand and read the tower's target and line-of-sight flag straight
 * after. The others start the unit's routines, advance the engine clock and judge the result by
 * hit times, overlay texts or pooled effects. In those, the scan routine supplies the target that
 * the attack routine fires at, so both have to run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "battle/GameControl.h"
#include "battle/ObjectPoolManager.h"
#include "battle/UnitTower.h"
#include "combat/CombatFixture.h"
#include "combat/ShootObject.h"
#include "combat/UnitAnimation.h"
#include "platform/runtime/Time.h"

using game::_TargetPriority;
using game::Unit;

namespace {

// A unit that knows how far it still has to walk.
class WalkingUnit : public Unit {
    ENGINE_COMPONENT(WalkingUnit)
  public:
    // Returned as it is by the override, so a test can order creeps by remaining distance without
    // building a path.
    float distLeft = 0;
    float GetDistFromDestination() override { return distLeft; }
};

// A point on the ground at `distance` from the origin, `degrees` off +Z toward +X.
engine::Vector3 AtAngle(float degrees, float distance) {
    // Sine goes to x and cosine to z because the angle is measured from +Z: 0 degrees gives (0, 0,
    // distance) and 90 gives (distance, 0, 0).
    float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    return {distance * std::sin(radians), 0, distance * std::cos(radians)};
}

class TargetingTest : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        game::ObjectPoolManager::Init();
        tower = MakeUnit<game::UnitTower>("Tower", {0, 0, 0}, TowerLayer());
        tower->maskTarget = CreepMask();
        tower->stats[0].hit = 1;
    }

    // An instant shoot object that lands 0.125 s after it is fired.
    game::ShootObject* MakeEffectShot() {
        engine::GameObject* shot = MakeTemplate("Zap");
        auto* so = shot->AddComponent<game::ShootObject>();
        so->soType = game::_ShootObjectType::Effect;
        return so;
    }

    // Starts the tower's scan and attack cycles as a tower does when built.
    void Arm() {
        tower->StartRoutine(tower->ScanForTargetRoutine());
        tower->StartRoutine(tower->TurretRoutine());
    }

    // The times of every hit on the unit.
    std::vector<float> RecordHits(Unit* unit) {
        // Emptied first because a test may record again for another unit, as the reset test does
        // in its loop.
        hitTimes_.clear();
        // Kept in a member so that the subscription outlives this call and goes on recording while
        // the clock is advanced.
        hitSub_ = game::Rampart::onUnitDamagedE.Subscribe([this, unit](Unit* u) {
            // The event is raised for other units too, so hits on anyone else are filtered out.
            if (u == unit) {
                hitTimes_.push_back(engine::Time::time());
            }
        });
        // Hits come in later, as the clock runs, so they are read through hits() and not from this
        // return value.
        return {};
    }
    // A reference to the live list, which grows with the clock; copy its size to compare before
    // and after.
    const std::vector<float>& hits() const { return hitTimes_; }

    // Built anew for each test by SetUp; a test that resets the game has to assign it again.
    game::UnitTower* tower = nullptr;

  private:
    std::vector<float> hitTimes_;
    engine::Subscription hitSub_;
};

TEST_F(TargetingTest, PrioritiesPickAsTheirNamesSay) {
    struct Case {
        _TargetPriority priority;
        int expected;  // index of the candidate, or -1 for none
    };
    // Candidates in query order: (distance, HP, distance to goal).
    const float place[3] = {4, 2, 3};
    // No value repeats within a row, so each ranking has a single winner: distance 2 at index 1,
    // HP 10 at index 2, HP 50 at index 1 and goal distance 2 at index 2.
    const float hp[3] = {30, 50, 10};
    const float goal[3] = {7, 9, 2};
    std::vector<WalkingUnit*> creeps;
    for (int i = 0; i < 3; ++i) {
        auto* creep =
            MakeUnit<WalkingUnit>("C" + std::to_string(i), {place[i], 0, 0}, CreepLayer(), hp[i]);
        creep->distLeft = goal[i];
        creeps.push_back(creep);
    }
    for (Case c : {Case{_TargetPriority::Nearest, 1}, Case{_TargetPriority::Weakest, 2},
                   Case{_TargetPriority::Toughest, 1}, Case{_TargetPriority::First, 2},
                   Case{_TargetPriority::Random, 0}}) {
        tower->targetPriority = c.priority;
        // A scan keeps a target that is still valid, so without this the first pick would carry
        // over into the next priority.
        tower->target = nullptr;
        tower->ScanForTarget();
        EXPECT_EQ(tower->target.get(), creeps[static_cast<std::size_t>(c.expected)])
            << static_cast<int>(c.priority);
    }
    // Toughest counts only units with hit points left.
    for (WalkingUnit* creep : creeps) {
        // Written directly, so no damage or death code runs and the creeps stay in place as
        // candidates with nothing left.
        creep->HP = 0;
    }
    tower->targetPriority = _TargetPriority::Toughest;
    tower->target = nullptr;
    tower->ScanForTarget();
    EXPECT_FALSE(tower->target);
}

// With two candidates, leaving out the last one makes the draw certain, so the first must come up
// in all 20 scans.
TEST_F(TargetingTest, RandomNeverPicksTheLastOfSeveral) {
    auto* first = MakeUnit("A", {2, 0, 0}, CreepLayer());
    MakeUnit("B", {3, 0, 0}, CreepLayer());
    tower->targetPriority = _TargetPriority::Random;
    for (int i = 0; i < 20; ++i) {
        tower->target = nullptr;
        tower->ScanForTarget();
        EXPECT_EQ(tower->target.get(), first);
    }
}

// The creep is acquired at distance 5, outside the dead zone of 3, kept when it steps in to 1, and
// lost only at 10.5, beyond the range.
TEST_F(TargetingTest, KeptTargetIsDroppedOutOfRangeButNotInsideTheDeadZone) {
    auto* creep = MakeUnit("Creep", {5, 0, 0}, CreepLayer());
    tower->stats[0].minRange = 3;
    tower->ScanForTarget();
    ASSERT_EQ(tower->target.get(), creep);
    creep->transform()->SetPosition({1, 0, 0});
    tower->ScanForTarget();
    EXPECT_EQ(tower->target.get(), creep);  // the dead zone is not checked again
    creep->transform()->SetPosition({10.5f, 0, 0});
    tower->ScanForTarget();
    EXPECT_FALSE(tower->target);
}

// A field of 60 degrees reaches 30 to either side. A new target at 31 is refused, while one
// already held is kept at 35.9 and let go at 36, so a creep near the edge does not flicker in and
// out.
TEST_F(TargetingTest, DirectionalFieldOfViewAcquiresNarrowAndDropsWide) {
    tower->directionalTargeting = true;
    tower->dirScanFOV = 60;
    auto* creep = MakeUnit("Creep", AtAngle(31, 5), CreepLayer());
    tower->ScanForTarget();
    EXPECT_FALSE(tower->target);
    // The order matters: 35.9 lies outside the 30 degrees for acquiring and passes only because
    // the creep was acquired at 29 just before.
    for (float degrees : {29.0f, 35.9f}) {
        creep->transform()->SetPosition(AtAngle(degrees, 5));
        tower->ScanForTarget();
        EXPECT_EQ(tower->target.get(), creep) << degrees;
    }
    creep->transform()->SetPosition(AtAngle(36, 5));
    tower->ScanForTarget();
    EXPECT_FALSE(tower->target);

    // Turning the scan angle turns the field of view with it.
    tower->ChangeScanAngle(90);
    creep->transform()->SetPosition({5, 0, 0.5f});
    tower->ScanForTarget();
    EXPECT_EQ(tower->target.get(), creep);
}

TEST_F(TargetingTest, AVolleyRollsOnceAndSharesTheDamageOverTheMuzzles) {
    // Equal bounds fix the roll at 30, which makes the share of each of the three muzzles exactly
    // 10.
    tower->stats[0].damageMin = tower->stats[0].damageMax = 30;
    // Longer than the second that is simulated, so only one volley is fired.
    tower->stats[0].cooldown = 5;
    tower->localShootObject = MakeEffectShot();
    // Cleared so that the damage is divided by the three muzzles added here and nothing else.
    tower->shootPoints.clear();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* muzzle = engine::GameObject::Create("Muzzle");
        muzzle->transform()->SetParent(tower->transform());
        tower->shootPoints.emplace_back(muzzle->transform());
    }
    auto* creep = MakeUnit("Creep", {4, 0, 0}, CreepLayer());
    std::vector<std::string> texts;
    // Each landing shot shows its damage as text, which reveals the shares one by one; the HP
    // below only shows their sum.
    engine::Subscription sub = game::TextOverlay::onTextOverlayE.Subscribe(
        [&](const game::TextOverlay& o) { texts.push_back(o.msg); });
    Arm();
    engine::Engine::Advance(1.0);
    EXPECT_EQ(texts, std::vector<std::string>({"10", "10", "10"}));
    EXPECT_FLOAT_EQ(creep->HP, 70);
}

// Shots leave at about 0.4, 1.4, 2.4 and 3.4 s and land 0.125 s later, so four land within 3.7 s.
// If the delay were added to each cooldown, the gap would be 1.4 s and only three would land.
TEST_F(TargetingTest, AttackDelayComesFirstAndTheCooldownKeepsTheBeat) {
    engine::GameObject* object = tower->gameObject();
    auto* wrapper = object->AddComponent<game::UnitAnimation>();
    wrapper->attackDelay = 0.4f;
    tower->SetUnitAnimation(wrapper);
    tower->stats[0].cooldown = 1;
    tower->localShootObject = MakeEffectShot();
    // Enough hit points to outlive every shot, since a dead creep would end the series early.
    auto* creep = MakeUnit("Creep", {4, 0, 0}, CreepLayer(), 1000);
    RecordHits(creep);
    Quiet();  // the wrapper has no animator
    Arm();
    engine::Engine::Advance(3.7);
    // Has to stop the test on failure, because the lines below index into the list.
    ASSERT_EQ(hits().size(), 4u);
    // In line of sight from the first step (no turret); the shot lands 0.125 s after firing.
    EXPECT_NEAR(hits()[0], 0.4 + 0.125, 0.05);
    for (std::size_t i = 1; i < hits().size(); ++i) {
        EXPECT_NEAR(hits()[i] - hits()[i - 1], 1.0, 0.02);
    }
}

// The two cuts of 0.5 add up and would take the cooldown of 1 down to 0, which the floor raises to
// 0.05 s.
TEST_F(TargetingTest, CooldownBuffsSpeedTheBeatDownToTheFloor) {
    tower->stats[0].cooldown = 1;
    game::Buff haste;
    haste.cooldownBuff = 0.5f;
    tower->Buff(haste);
    // Lasts 100 s, so the ability buff cannot run out during the 2 s measured.
    tower->ABBuffCooldown(0.5f, 100);
    tower->localShootObject = MakeEffectShot();
    auto* creep = MakeUnit("Creep", {4, 0, 0}, CreepLayer(), 100000);
    RecordHits(creep);
    Arm();
    engine::Engine::Advance(2.0);
    // A volley every 0.05 s (to within a frame), not every frame.
    ASSERT_GE(hits().size(), 25u) << hits().size();
    for (std::size_t i = 1; i < hits().size(); ++i) {
        EXPECT_NEAR(hits()[i] - hits()[i - 1], 0.05, 1.0 / 60);
    }
}

// Far is the only candidate at first. Near then appears closer, and the following second has time
// for one shot to land: on Near if the target is chosen anew after a shot, on Far if it is kept.
TEST_F(TargetingTest, ResettingAfterEachShotChoosesAFreshTarget) {
    for (bool reset : {true, false}) {
        // Each pass needs a game of its own, so the pool manager and the tower from SetUp are
        // built again below.
        Restart();
        ResetGame();
        game::ObjectPoolManager::Init();
        engine::GameObject* controlObject = engine::GameObject::Create("GameControl");
        // Set before the tower exists, so the tower runs under this setting from its first shot.
        controlObject->AddComponent<game::GameControl>()->resetTargetAfterShoot = reset;
        tower = MakeUnit<game::UnitTower>("Tower", {0, 0, 0}, TowerLayer());
        tower->maskTarget = CreepMask();
        tower->stats[0].hit = 1;
        tower->stats[0].cooldown = 1;
        // Makes a fresh choice prefer Near at distance 2 to Far at 6.
        tower->targetPriority = _TargetPriority::Nearest;
        tower->localShootObject = MakeEffectShot();
        auto* far = MakeUnit("Far", {6, 0, 0}, CreepLayer(), 1000);
        Arm();
        engine::Engine::Advance(0.5);
        // Confirms that Far is held before Near appears; otherwise the hits on Near would say
        // nothing about resetting.
        ASSERT_EQ(tower->target.get(), far);
        auto* near = MakeUnit("Near", {2, 0, 0}, CreepLayer(), 1000);
        RecordHits(near);
        engine::Engine::Advance(1.0);
        EXPECT_EQ(hits().size(), reset ? 1u : 0u) << "reset " << reset;
    }
}

TEST_F(TargetingTest, TurretTurnsOntoTheTargetBeforeItFires) {
    engine::GameObject* turret = engine::GameObject::Create("Turret");
    turret->transform()->SetParent(tower->transform());
    // Puts the turret at the creep's height of 1, so it only has to turn level, from +Z to +X.
    turret->transform()->SetLocalPosition({0, 1, 0});
    tower->turretObject = turret->transform();
    tower->rotateTurretAimInXAxis = false;
    tower->turretRotateSpeed = 5;
    auto* creep = MakeUnit("Creep", {5, 1, 0}, CreepLayer());
    // Assigned directly, so the aiming step is tested without a scan.
    tower->target = creep;
    tower->FixedUpdate();
    EXPECT_FALSE(tower->targetInLOS);
    // One step is too short for the quarter turn, as the check above shows; 200 steps give it time
    // to settle.
    for (int i = 0; i < 200; ++i) {
        tower->FixedUpdate();
    }
    EXPECT_TRUE(tower->targetInLOS);
    EXPECT_NEAR(turret->transform()->forward().x, 1.0f, 1e-3f);

    // A stunned tower stops aiming.
    tower->targetInLOS = false;
    tower->stunned = true;
    tower->FixedUpdate();
    EXPECT_FALSE(tower->targetInLOS);
}

// Death plays out over the death animation's length; meanwhile the unit keeps
// its last target, but it no longer turns its turret, fires or pulses.
TEST_F(TargetingTest, ADyingUnitNeitherAimsNorFiresNorPulses) {
    auto* gunner = MakeUnit("Gunner", {0, 0, 0}, TowerLayer());
    gunner->maskTarget = CreepMask();
    gunner->stats[0].hit = 1;
    gunner->stats[0].cooldown = 0.5f;
    gunner->localShootObject = MakeEffectShot();
    engine::GameObject* turret = engine::GameObject::Create("Turret");
    turret->transform()->SetParent(gunner->transform());
    gunner->turretObject = turret->transform();
    gunner->rotateTurretAimInXAxis = false;
    engine::GameObject* pulse = engine::GameObject::Create("Pulse");
    // The effect object serves as a template for the pool; inactive, it does not show up itself.
    pulse->SetActive(false);
    gunner->stats[0].effectObject = pulse;
    gunner->stats[0].autoDestroyEffect = false;  // every pulse stays to be counted
    auto* creep = MakeUnit("Creep", {5, 0, 0}, CreepLayer(), 1000);
    RecordHits(creep);
    gunner->StartRoutine(gunner->ScanForTargetRoutine());
    gunner->StartRoutine(gunner->TurretRoutine());
    gunner->StartRoutine(gunner->SupportRoutine());
    engine::Engine::Advance(2.0);
    ASSERT_GE(hits().size(), 2u);
    // Held by reference, so the sizes read further down follow the pool as it changes.
    const game::Pool& pulses =
        game::ObjectPoolManager::instance->poolList[game::ObjectPoolManager::GetPoolID(pulse)];
    ASSERT_GE(pulses.activeList.size(), 2u);

    // Ten seconds of dying outlast the 3.2 s simulated below, so the gunner is still there and
    // could act.
    gunner->Destroyed(10);
    engine::Engine::Advance(0.2);  // a shot already in flight may still land
    // Counted after 0.2 s, longer than the 0.125 s flight, so anything beyond this number would be
    // a new shot.
    const std::size_t hitsAtDeath = hits().size();
    const std::size_t pulsesAtDeath = pulses.activeList.size();
    // The creep moves a quarter turn round the gunner at the same distance of 5, so a turret that
    // still aimed would visibly turn.
    creep->transform()->SetPosition({0, 0, 5});
    const engine::Quaternion aimAtDeath = turret->transform()->rotation();
    engine::Engine::Advance(3.0);
    // Shows that the silence comes from dying and not from having lost the target.
    EXPECT_EQ(gunner->target.get(), creep);
    EXPECT_EQ(hits().size(), hitsAtDeath);
    EXPECT_EQ(pulses.activeList.size(), pulsesAtDeath);
    EXPECT_LT(engine::Quaternion::Angle(turret->transform()->rotation(), aimAtDeath), 0.01f);
}

// The creep stands at 5 of a maximum range of 10, so the barrel rises by half of the 30 degree
// launch angle, which is 15.
TEST_F(TargetingTest, BarrelPitchesUpByTheLobTerm) {
    engine::GameObject* turret = engine::GameObject::Create("Turret");
    engine::GameObject* barrel = engine::GameObject::Create("Barrel");
    barrel->transform()->SetParent(turret->transform());
    tower->turretObject = turret->transform();
    tower->barrelObject = barrel->transform();
    engine::GameObject* shot = MakeTemplate("Shell");
    auto* so = shot->AddComponent<game::ShootObject>();
    so->maxShootRange = 10;
    so->maxShootAngle = 30;
    tower->localShootObject = so;
    auto* creep = MakeUnit("Creep", {0, 0, 5}, CreepLayer());
    tower->target = creep;
    tower->turretRotateSpeed = 60;
    for (int i = 0; i < 100; ++i) {
        tower->FixedUpdate();
    }
    // Half the range: half the launch angle, upward.
    float elevation =
        std::asin(barrel->transform()->forward().y) * 180.0f / std::numbers::pi_v<float>;
    // The forward vector has length 1, so the arcsine of its y is the angle above the horizon.
    EXPECT_NEAR(elevation, 15.0f, 0.1f);
    EXPECT_TRUE(tower->targetInLOS);
}

TEST_F(TargetingTest, SupportKeepsTheStrongestBuffOnUnitsInRange) {
    auto* gun = MakeUnit("Gun", {1, 0, 0}, TowerLayer());
    std::vector<Unit*> supports;
    for (float strength : {0.2f, 0.3f}) {
        auto* support = MakeUnit("Support", {0, 0, 0}, TowerLayer());
        // The supports look for towers instead of creeps, so the gun counts as their target.
        support->maskTarget = engine::LayerMask::Of({TowerLayer()});
        support->stats[0].range = 3;
        support->stats[0].buff.damageBuff = strength;
        support->StartRoutine(support->SupportRoutine());
        supports.push_back(support);
    }
    // Gives both support routines their first pass; the weaker 0.2 must not add to the 0.3 or
    // replace it.
    Frame();
    EXPECT_FLOAT_EQ(gun->damageBuffMul, 0.3f);
    // At distance 5 the gun is beyond the support range of 3, so both buffs must be taken back
    // within 0.2 s.
    gun->transform()->SetPosition({5, 0, 0});
    engine::Engine::Advance(0.2);
    EXPECT_FLOAT_EQ(gun->damageBuffMul, 0);
    gun->transform()->SetPosition({1, 0, 0});
    engine::Engine::Advance(0.2);
    EXPECT_FLOAT_EQ(gun->damageBuffMul, 0.3f);
    // The stronger one dies: its buff goes with it.
    supports[1]->Destroyed(0);
    // Read without advancing the clock: the buff has to be gone as soon as the death call returns,
    // leaving the other support's 0.2.
    EXPECT_FLOAT_EQ(gun->damageBuffMul, 0.2f);
}

}  // namespace
