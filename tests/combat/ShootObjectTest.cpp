/*
 * Fires pooled shots of several types and checks their flight, their damage and their return to
 * the pool. A test sets up a dormant template, then Fire or FireFPS spawns a clone from
 * ObjectPoolManager, gives it an AttackInstance and launches it; advancing the engine carries the
 * shot to its end. Tower shots get an attack already rolled against a known target, while
 * first-person shots start without a target and find one by touch. Finished shots are deactivated
 * rather than destroyed, which is why tests can still read them afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "battle/ObjectPoolManager.h"
#include "combat/AttackInstance.h"
#include "combat/CombatFixture.h"
#include "combat/FPSWeapon.h"
#include "combat/ShootObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/World.h"

using game::_ShootObjectType;
using game::AttackInstance;
using game::ShootObject;
using game::Unit;

namespace {

// The pitch above the horizon in degrees. The forward vector has length 1, so its y component is
// the sine of the angle.
float Elevation(const engine::Transform& t) {
    return std::asin(t.forward().y) * 180.0f / std::numbers::pi_v<float>;
}

class ShootObjectTest : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // Must follow the base SetUp, which resets the manager instances; spawning needs this one.
        game::ObjectPoolManager::Init();
        tower = MakeUnit("Tower", {0, 0, 0}, TowerLayer());
        // Splash looks for its victims through this mask, so without it only the direct target
        // would be hurt.
        tower->maskTarget = CreepMask();
        tower->stats[0].hit = 1;
        // Equal bounds make each hit worth 10 whatever the random source gives, so most tests need
        // no script.
        tower->stats[0].damageMin = tower->stats[0].damageMax = 10;
    }

    // A child of a template, switched off when `active` is false.
    static engine::GameObject* AddChild(engine::GameObject* parent, const std::string& name,
                                        bool active = true) {
        engine::GameObject* child = engine::World::NewObject(name);
        child->SetActive(active);
        engine::World::Attach(*child, parent->transform(), nullptr);
        return child;
    }

    // A beam template with one line of its own and one on a switched-off child.
    ShootObject* MakeBeam(_ShootObjectType type) {
        ShootObject* beam = MakeShot(type);
        beam->gameObject()->AddComponent<engine::LineRenderer>();
        AddChild(beam->gameObject(), "Glow", false)->AddComponent<engine::LineRenderer>();
        return beam;
    }

    // Returns the component on the template, not a live shot. Set its fields before firing, since
    // the clone is made from the template when it is spawned.
    ShootObject* MakeShot(_ShootObjectType type) {
        engine::GameObject* object = MakeTemplate("Shot");
        auto* so = object->AddComponent<ShootObject>();
        so->soType = type;
        return so;
    }

    // Takes a shot from the pool at the tower and fires it at the unit with a
    // fresh attack from the tower.
    ShootObject* Fire(ShootObject* scaffold, Unit* at, engine::Vector3 from = {0, 0, 0}) {
        engine::GameObject* object = game::ObjectPoolManager::Spawn(scaffold->gameObject(), from,
                                                                    engine::Quaternion::identity());
        auto* shot = object->GetComponent<ShootObject>();
        auto attack = std::make_shared<AttackInstance>(tower, at);
        // Rolled before launch, so the damage is settled when the shot leaves the tower and not
        // when it lands.
        attack->Process();
        // The tower's transform serves as the muzzle; a beam keeps following it while it lasts.
        shot->Shoot(attack, tower->transform());
        return shot;
    }

    // A first-person weapon dealing 10 a shot, aiming from its own object.
    static game::FPSWeapon* MakeWeapon() {
        engine::GameObject* weaponObject = engine::GameObject::Create("Rifle");
        auto* weapon = weaponObject->AddComponent<game::FPSWeapon>();
        weapon->stats.push_back(game::UnitStat{});
        weapon->stats[0].damageMin = weapon->stats[0].damageMax = 10;
        // A single muzzle keeps the damage at 10, because an attack divides it by the number of
        // muzzles.
        weapon->shootPoints.emplace_back(weaponObject->transform());
        return weapon;
    }

    // Takes a first-person shot from the pool at a point, heading along +z, or
    // -z when `backwards`, and fires it with a fresh attack of the weapon.
    static ShootObject* FireFPS(ShootObject* scaffold, game::FPSWeapon* weapon,
                                engine::Vector3 from, bool backwards = false) {
        engine::GameObject* object = game::ObjectPoolManager::Spawn(
            scaffold->gameObject(), from,
            backwards ? engine::Quaternion::Euler(0, 180, 0) : engine::Quaternion::identity());
        auto* shot = object->GetComponent<ShootObject>();
        // The attack has no target yet, so it is left unprocessed here; whom it hits is known only
        // on contact.
        shot->ShootFPS(std::make_shared<AttackInstance>(weapon, nullptr), nullptr);
        return shot;
    }

    Unit* tower = nullptr;
};

TEST_F(ShootObjectTest, ProjectileLaunchesSteeperTheFartherItsTarget) {
    ShootObject* shell = MakeShot(_ShootObjectType::Projectile);
    shell->maxShootRange = 10;
    shell->maxShootAngle = 30;
    // The pitch grows with distance up to the maximum range: 5 of 10 gives half of 30 degrees, 15,
    // and 20 is beyond the range, so it is held at 30.
    for (auto [distance, pitch] : {std::pair{5.0f, 15.0f}, std::pair{20.0f, 30.0f}}) {
        auto* creep = MakeUnit("Creep", {0, 0, distance}, CreepLayer());
        ShootObject* shot = Fire(shell, creep);
        EXPECT_NEAR(Elevation(*shot->transform()), pitch, 0.01f) << distance;
        // The launched shot is on layer 28, the layer whose collisions with itself are switched on
        // and off in a later test.
        EXPECT_EQ(shot->gameObject()->layer(), 28);
    }
}

TEST_F(ShootObjectTest, ProjectileLandsDealsItsAttackAndGoesBackToThePool) {
    ShootObject* shell = MakeShot(_ShootObjectType::Projectile);
    shell->maxShootRange = 10;
    shell->speed = 10;
    auto* creep = MakeUnit("Creep", {0, 0, 8}, CreepLayer());
    ShootObject* shot = Fire(shell, creep);
    // At speed 10 a distance of 8 takes at least 0.8 s, so after 0.5 s the shell is still in the
    // air and has done no damage.
    engine::Engine::Advance(0.5);
    EXPECT_TRUE(shot->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(creep->HP, 100);
    engine::Engine::Advance(2.0);
    EXPECT_FALSE(shot->gameObject()->activeSelf());
    EXPECT_TRUE(shot->hit);
    EXPECT_FLOAT_EQ(creep->HP, 90);
}

TEST_F(ShootObjectTest, MissileOnAStillTargetTurnsOntoItAndHits) {
    ShootObject* rocket = MakeShot(_ShootObjectType::Missile);
    rocket->speed = 8;
    auto* creep = MakeUnit("Creep", {0, 0, 10}, CreepLayer());
    ShootObject* shot = Fire(rocket, creep);
    // A straight flight would take 1.25 s; the longer wait leaves room for the missile's turn.
    engine::Engine::Advance(6.0);
    EXPECT_FALSE(shot->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(creep->HP, 90);
}

TEST_F(ShootObjectTest, BeamDrawsEveryLineToJustShortOfTheTargetAndHitsAtItsEnd) {
    ShootObject* beam = MakeBeam(_ShootObjectType::Beam);
    beam->beamDuration = 0.5f;
    auto* creep = MakeUnit("Creep", {0, 0, 6}, CreepLayer());
    creep->hitThreshold = 0.5f;
    ShootObject* shot = Fire(beam, creep);
    // The line on the switched-off child is counted too.
    ASSERT_EQ(shot->lineList.size(), 2u);
    // Still within the beam's 0.5 s, so the lines are drawn but the damage has not landed.
    engine::Engine::Advance(0.3);
    for (const engine::Ref<engine::LineRenderer>& line : shot->lineList) {
        ASSERT_TRUE(line);
        // The clone's own lines, not the template's.
        EXPECT_EQ(line->gameObject()->transform()->root(), shot->transform());
        EXPECT_EQ(line->GetPosition(0), engine::Vector3(0, 0, 0));
        // The end stops short by the hit threshold: 6 - 0.5 = 5.5.
        EXPECT_EQ(line->GetPosition(1), engine::Vector3(0, 0, 5.5f));
    }
    // The start follows the muzzle.
    tower->transform()->SetPosition({1, 0, 6});
    engine::Engine::Advance(0.1);
    EXPECT_EQ(shot->lineList[0]->GetPosition(0), engine::Vector3(1, 0, 6));
    EXPECT_FLOAT_EQ(creep->HP, 100);
    // Total time is now 0.7 s, past the beam's duration, and the attack is applied.
    engine::Engine::Advance(0.3);
    EXPECT_FLOAT_EQ(creep->HP, 90);
    // A beam gives the turret nothing to lob.
    EXPECT_FLOAT_EQ(beam->GetMaxShootRange(), 1);
    EXPECT_FLOAT_EQ(beam->GetMaxShootAngle(), 0);
}

TEST_F(ShootObjectTest, ShotAtNothingGoesStraightBack) {
    ShootObject* zap = MakeShot(_ShootObjectType::Effect);
    engine::GameObject* object = game::ObjectPoolManager::Spawn(zap->gameObject());
    // An attack without a target is turned away inside Shoot itself: the object is inactive before
    // any time is advanced.
    object->GetComponent<ShootObject>()->Shoot(std::make_shared<AttackInstance>(), nullptr);
    EXPECT_FALSE(object->activeSelf());
}

TEST_F(ShootObjectTest, SplashStillHurtsTheNeighboursOfATargetThatDied) {
    tower->stats[0].aoeRadius = 2;
    ShootObject* zap = MakeShot(_ShootObjectType::Effect);
    engine::GameObject* hitFx = MakeTemplate("Spark");
    zap->hitEffect = hitFx;
    auto* creep = MakeUnit("Creep", {0, 0, 5}, CreepLayer());
    auto* left = MakeUnit("Left", {1, 0, 5}, CreepLayer());
    auto* right = MakeUnit("Right", {-1, 0, 5.5f}, CreepLayer());
    // Distances from the target at (0, 0, 5) are 1 for Left, about 1.12 for Right and 4 for Far,
    // so a radius of 2 takes in the first two. Both lose the full 10, with no falloff at this
    // range.
    auto* far = MakeUnit("Far", {0, 0, 9}, CreepLayer());
    Fire(zap, creep);
    creep->Destroyed(0);  // dies in flight
    engine::Engine::Advance(0.2);
    EXPECT_FLOAT_EQ(left->HP, 90);
    EXPECT_FLOAT_EQ(right->HP, 90);
    EXPECT_FLOAT_EQ(far->HP, 100);
    game::Pool& sparks =
        game::ObjectPoolManager::instance->poolList[game::ObjectPoolManager::GetPoolID(hitFx)];
    // One spark for the whole splash, placed where the dead target stood, not one per victim.
    EXPECT_EQ(sparks.activeList.size(), 1u);
    EXPECT_EQ(sparks.activeList.front()->transform()->position(), engine::Vector3(0, 0, 5));
}

// The attack is the tower's as it fired: a sold tower's shell still splashes,
// and an upgrade after the shot changes nothing about it.
TEST_F(ShootObjectTest, AShotInFlightLandsWithTheSplashItsTowerFiredWith) {
    // The action is a plain function pointer, so the lambdas below cannot capture; the tower is
    // handed in as an argument.
    struct Case {
        const char* what;
        void (*afterFiring)(Unit& tower);
    };
    const Case cases[] = {
        {"sold", [](Unit& tower) { engine::DestroyImmediate(tower.gameObject()); }},
        {"upgraded to a level without splash",
         [](Unit& tower) {
             // The new level deals 50, has no splash radius and becomes the active one, and the
             // mask is emptied as well. If the shot read the tower on landing, the creep would
             // lose 50 and its neighbour nothing.
             game::UnitStat next;
             next.hit = 1;
             next.damageMin = next.damageMax = 50;
             tower.stats.push_back(next);
             tower.currentActiveStat = 1;
             tower.maskTarget = engine::LayerMask::Nothing();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();  // a fresh battle and tower for each case
        tower->stats[0].aoeRadius = 2;
        ShootObject* zap = MakeShot(_ShootObjectType::Effect);
        auto* creep = MakeUnit("Creep", {0, 0, 5}, CreepLayer());
        auto* beside = MakeUnit("Beside", {1, 0, 5}, CreepLayer());
        Fire(zap, creep);
        c.afterFiring(*tower);
        engine::Engine::Advance(0.2);
        // Both lose 10, the values at firing, even when the tower no longer exists.
        EXPECT_FLOAT_EQ(creep->HP, 90);
        EXPECT_FLOAT_EQ(beside->HP, 90);
    }
}

TEST_F(ShootObjectTest, KillingShotShowsTheKillEffectWhereTheTargetWas) {
    tower->stats[0].damageMin = tower->stats[0].damageMax = 500;
    ShootObject* zap = MakeShot(_ShootObjectType::Effect);
    engine::GameObject* boom = MakeTemplate("Boom");
    zap->destroyEffect = boom;
    auto* creep = MakeUnit("Creep", {0, 0, 5}, CreepLayer());
    // A Ref tests false once its object is destroyed, so it can be asked after the kill, when the
    // raw pointer must not be used.
    engine::Ref<Unit> alive(creep);
    Fire(zap, creep);
    engine::Engine::Advance(0.2);
    EXPECT_FALSE(alive);  // not pooled: the kill destroys it
    game::Pool& booms =
        game::ObjectPoolManager::instance->poolList[game::ObjectPoolManager::GetPoolID(boom)];
    // An assertion rather than an expectation, because calling front() on an empty list is
    // undefined.
    ASSERT_EQ(booms.activeList.size(), 1u);
    EXPECT_EQ(booms.activeList.front()->transform()->position(), engine::Vector3(0, 0, 5));
}

TEST_F(ShootObjectTest, FirstPersonBeamDamagesOnlyTheFirstCreepItTouches) {
    game::FPSWeapon* weapon = MakeWeapon();
    engine::GameObject* weaponObject = weapon->gameObject();
    ShootObject* beam = MakeBeam(_ShootObjectType::FPSBeam);
    beam->beamDuration = 0.5f;
    beam->hitRadius = 0.1f;
    auto* first = MakeUnit<game::Unit>("First", {0, 0, 4}, CreepLayer());
    // Both units are marked as creeps, so the beam could damage either and only their order along
    // it decides.
    first->isCreep = true;
    auto* second = MakeUnit<game::Unit>("Second", {0, 0, 8}, CreepLayer());
    second->isCreep = true;

    engine::GameObject* object = game::ObjectPoolManager::Spawn(beam->gameObject());
    auto* shot = object->GetComponent<ShootObject>();
    shot->ShootFPS(std::make_shared<AttackInstance>(weapon, nullptr), weaponObject->transform());
    // One frame is enough: this beam deals its damage on first touch, unlike the tower's beam,
    // which waits for its end.
    Frame();
    EXPECT_FLOAT_EQ(first->HP, 90);
    for (const engine::Ref<engine::LineRenderer>& line : shot->lineList) {
        EXPECT_EQ(line->GetPosition(0), engine::Vector3(0, 0, 0));
        // The beam is swept as a sphere, so it stops at 4 - 0.5 (the creep's collider) - 0.1 (the
        // hit radius) = 3.4.
        EXPECT_NEAR(line->GetPosition(1).z, 3.4f, 0.01f);
    }
    first->transform()->SetPosition({5, 0, 4});  // out of the way: the beam now reaches the second
    engine::Engine::Advance(0.2);
    // The same sum for the second creep: 8 - 0.5 - 0.1 = 7.4. Its health stays at 100 because the
    // attack was already spent on the first.
    EXPECT_NEAR(shot->lineList[1]->GetPosition(1).z, 7.4f, 0.01f);
    EXPECT_FLOAT_EQ(second->HP, 100);
    engine::Engine::Advance(0.5);
    EXPECT_FALSE(object->activeSelf());
    // On its return the shot hangs under the pool manager again, not under the weapon it was fired
    // from.
    EXPECT_EQ(object->transform()->parent(), game::ObjectPoolManager::GetOPMTransform());
}

TEST_F(ShootObjectTest, FirstPersonProjectileGetsATriggerColliderAndExpires) {
    ShootObject* bolt = MakeShot(_ShootObjectType::FPSProjectile);
    ShootObject* shot = FireFPS(bolt, MakeWeapon(), {0, 5, 0});
    engine::GameObject* object = shot->gameObject();
    // The template has no collider; the shot gains one by the time it is launched, with a radius
    // equal to its hit radius.
    auto* sphere = object->GetComponent<engine::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->isTrigger);
    EXPECT_FLOAT_EQ(sphere->radius, 0.15f);
    EXPECT_FLOAT_EQ(shot->hitRadius, 0.15f);
    engine::Engine::Advance(1.0);
    EXPECT_NEAR(object->transform()->position().z, 5.0f, 0.2f);
    // Total flight time is 5.2 s, by which point an unobstructed bolt has expired. The hit flag
    // stays false, which tells expiry from impact.
    engine::Engine::Advance(4.2);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_FALSE(shot->hit);
}

TEST_F(ShootObjectTest, FirstPersonProjectileHitsTheCreepWhoseColliderItFliesInto) {
    ShootObject* bolt = MakeShot(_ShootObjectType::FPSProjectile);
    bolt->speed = 10;
    engine::GameObject* spark = MakeTemplate("Spark");
    bolt->hitEffect = spark;
    auto* creep = MakeUnit("Creep", {0, 5, 6}, CreepLayer());
    creep->isCreep = true;
    ShootObject* shot = FireFPS(bolt, MakeWeapon(), {0, 5, 0});
    // At speed 10 the bolt is near z = 3, well short of the creep's surface at 6 - 0.5 = 5.5.
    engine::Engine::Advance(0.3);
    EXPECT_TRUE(shot->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(creep->HP, 100);
    // Without a collision the bolt would be near z = 8 by now.
    engine::Engine::Advance(0.5);
    EXPECT_FALSE(shot->gameObject()->activeSelf());
    EXPECT_TRUE(shot->hit);
    EXPECT_FLOAT_EQ(creep->HP, 90);
    // It stopped at the creep's surface: the cast let it close the gap, no more.
    game::Pool& sparks =
        game::ObjectPoolManager::instance->poolList[game::ObjectPoolManager::GetPoolID(spark)];
    ASSERT_EQ(sparks.activeList.size(), 1u);
    const engine::Vector3 impact = sparks.activeList.front()->transform()->position();
    // The bolt has a radius of its own, so its centre may stop slightly before 5.5; the tolerance
    // of 0.2 covers that.
    EXPECT_NEAR(impact.z, 5.5f, 0.2f);
    EXPECT_FLOAT_EQ(impact.y, 5);
}

TEST_F(ShootObjectTest, ShootObjectsTouchEachOtherOnlyWhileTheirLayerPairIsSwitchedOn) {
    // The battle control switches the pair off at its start.
    for (bool ignore : {true, false}) {
        // Each pass needs an empty scene and fresh game state, and the pool manager must be set up
        // again after the reset.
        Restart();
        ResetGame();
        game::ObjectPoolManager::Init();
        engine::Physics::IgnoreLayerCollision(28, 28, ignore);
        game::FPSWeapon* weapon = MakeWeapon();
        ShootObject* bolt = MakeShot(_ShootObjectType::FPSProjectile);
        bolt->speed = 5;
        // Head-on along one line: they cross after 0.6 s.
        ShootObject* east = FireFPS(bolt, weapon, {0, 5, 0});
        ShootObject* west = FireFPS(bolt, weapon, {0, 5, 6}, true);
        engine::Engine::Advance(1.5);
        // With the pair ignored both bolts pass through and fly on; with it active both register a
        // hit and go back to the pool.
        EXPECT_EQ(east->gameObject()->activeSelf(), ignore) << ignore;
        EXPECT_EQ(west->gameObject()->activeSelf(), ignore) << ignore;
        EXPECT_EQ(east->hit, !ignore) << ignore;
        if (ignore) {
            // After 1.5 s at speed 5 each has covered 7.5: east from 0 to 7.5, west from 6 to
            // -1.5. Checked only here, since in the other pass the bolts have ended.
            EXPECT_NEAR(east->transform()->position().z, 7.5f, 0.2f);
            EXPECT_NEAR(west->transform()->position().z, -1.5f, 0.2f);
        }
    }
}

TEST_F(ShootObjectTest, TrailsAreFoundOnCreationAndStartAfreshAtEveryLaunch) {
    ShootObject* bolt = MakeShot(_ShootObjectType::FPSProjectile);
    AddChild(bolt->gameObject(), "Tail")->AddComponent<engine::TrailRenderer>();
    game::FPSWeapon* weapon = MakeWeapon();
    ShootObject* shot = FireFPS(bolt, weapon, {0, 5, 0});
    ASSERT_EQ(shot->trailList.size(), 1u);
    engine::TrailRenderer* trail = shot->trailList[0].get();
    ASSERT_NE(trail, nullptr);
    // The list must refer to the clone's own trail; one from the template would never record this
    // flight.
    EXPECT_EQ(trail->transform()->root(), shot->transform());
    engine::Engine::Advance(0.2);
    ASSERT_GE(trail->points().size(), 2u);
    // The flight lasts 5.2 s in all, so the bolt has expired and its trail must be empty while it
    // waits in the pool.
    engine::Engine::Advance(5.0);
    ASSERT_FALSE(shot->gameObject()->activeSelf());
    EXPECT_TRUE(trail->points().empty());
    // Fired again elsewhere: no point of an earlier flight is left to draw a
    // streak from.
    ShootObject* again = FireFPS(bolt, weapon, {-20, 5, 0});
    ASSERT_EQ(again->trailList.size(), 1u);
    engine::Engine::Advance(0.1);
    // Makes sure that the loop has points to look at; with none it would pass without checking
    // anything.
    ASSERT_FALSE(again->trailList[0]->points().empty());
    for (const engine::TrailRenderer::Point& point : again->trailList[0]->points()) {
        // This flight keeps x at -20, so a point left from the first one, at x = 0, would fail
        // here.
        EXPECT_LT(point.position.x, -19) << point.position.z;
    }
}

}  // namespace
