#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "battle/ObjectPoolManager.h"
#include "combat/AttackInstance.h"
#include "combat/CombatFixture.h"
#include "combat/FPSWeapon.h"
#include "combat/ShootObject.h"

using game::_ShootObjectType;
using game::AttackInstance;
using game::ShootObject;
using game::Unit;

namespace {

float Elevation(const engine::Transform& t) {
    return std::asin(t.forward().y) * 180.0f / std::numbers::pi_v<float>;
}

class ShootObjectTest : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        game::ObjectPoolManager::Init();
        tower = MakeUnit("Tower", {0, 0, 0}, TowerLayer());
        tower->maskTarget = CreepMask();
        tower->stats[0].hit = 1;
        tower->stats[0].damageMin = tower->stats[0].damageMax = 10;
    }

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
        attack->Process();
        shot->Shoot(attack, tower->transform());
        return shot;
    }

    Unit* tower = nullptr;
};

TEST_F(ShootObjectTest, ProjectileLaunchesSteeperTheFartherItsTarget) {
    ShootObject* shell = MakeShot(_ShootObjectType::Projectile);
    shell->maxShootRange = 10;
    shell->maxShootAngle = 30;
    for (auto [distance, pitch] : {std::pair{5.0f, 15.0f}, std::pair{20.0f, 30.0f}}) {
        auto* creep = MakeUnit("Creep", {0, 0, distance}, CreepLayer());
        ShootObject* shot = Fire(shell, creep);
        EXPECT_NEAR(Elevation(*shot->transform()), pitch, 0.01f) << distance;
        EXPECT_EQ(shot->gameObject()->layer(), 28);
    }
}

TEST_F(ShootObjectTest, ProjectileLandsDealsItsAttackAndGoesBackToThePool) {
    ShootObject* shell = MakeShot(_ShootObjectType::Projectile);
    shell->maxShootRange = 10;
    shell->speed = 10;
    auto* creep = MakeUnit("Creep", {0, 0, 8}, CreepLayer());
    ShootObject* shot = Fire(shell, creep);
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
    engine::Engine::Advance(6.0);
    EXPECT_FALSE(shot->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(creep->HP, 90);
}

TEST_F(ShootObjectTest, BeamReachesToJustShortOfTheTargetAndHitsAtItsEnd) {
    ShootObject* beam = MakeShot(_ShootObjectType::Beam);
    beam->beamDuration = 0.5f;
    auto* creep = MakeUnit("Creep", {0, 0, 6}, CreepLayer());
    creep->hitThreshold = 0.5f;
    ShootObject* shot = Fire(beam, creep);
    engine::Engine::Advance(0.3);
    EXPECT_EQ(shot->beamStart, engine::Vector3(0, 0, 0));
    EXPECT_EQ(shot->beamEnd, engine::Vector3(0, 0, 5.5f));
    EXPECT_FLOAT_EQ(creep->HP, 100);
    engine::Engine::Advance(0.3);
    EXPECT_FLOAT_EQ(creep->HP, 90);
    // A beam gives the turret nothing to lob.
    EXPECT_FLOAT_EQ(beam->GetMaxShootRange(), 1);
    EXPECT_FLOAT_EQ(beam->GetMaxShootAngle(), 0);
}

TEST_F(ShootObjectTest, ShotAtNothingGoesStraightBack) {
    ShootObject* zap = MakeShot(_ShootObjectType::Effect);
    engine::GameObject* object = game::ObjectPoolManager::Spawn(zap->gameObject());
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
    auto* far = MakeUnit("Far", {0, 0, 9}, CreepLayer());
    Fire(zap, creep);
    creep->Destroyed(0);  // dies in flight
    engine::Engine::Advance(0.2);
    EXPECT_FLOAT_EQ(left->HP, 90);
    EXPECT_FLOAT_EQ(right->HP, 90);
    EXPECT_FLOAT_EQ(far->HP, 100);
    game::Pool& sparks =
        game::ObjectPoolManager::instance->poolList[game::ObjectPoolManager::GetPoolID(hitFx)];
    EXPECT_EQ(sparks.activeList.size(), 1u);
    EXPECT_EQ(sparks.activeList.front()->transform()->position(), engine::Vector3(0, 0, 5));
}

TEST_F(ShootObjectTest, KillingShotShowsTheKillEffectWhereTheTargetWas) {
    tower->stats[0].damageMin = tower->stats[0].damageMax = 500;
    ShootObject* zap = MakeShot(_ShootObjectType::Effect);
    engine::GameObject* boom = MakeTemplate("Boom");
    zap->destroyEffect = boom;
    auto* creep = MakeUnit("Creep", {0, 0, 5}, CreepLayer());
    engine::Ref<Unit> alive(creep);
    Fire(zap, creep);
    engine::Engine::Advance(0.2);
    EXPECT_FALSE(alive);  // not pooled: the kill destroys it
    game::Pool& booms =
        game::ObjectPoolManager::instance->poolList[game::ObjectPoolManager::GetPoolID(boom)];
    ASSERT_EQ(booms.activeList.size(), 1u);
    EXPECT_EQ(booms.activeList.front()->transform()->position(), engine::Vector3(0, 0, 5));
}

TEST_F(ShootObjectTest, FirstPersonBeamDamagesOnlyTheFirstCreepItTouches) {
    engine::GameObject* weaponObject = engine::GameObject::Create("Rifle");
    auto* weapon = weaponObject->AddComponent<game::FPSWeapon>();
    weapon->stats.push_back(game::UnitStat{});
    weapon->stats[0].damageMin = weapon->stats[0].damageMax = 10;
    weapon->shootPoints.emplace_back(weaponObject->transform());
    ShootObject* beam = MakeShot(_ShootObjectType::FPSBeam);
    beam->beamDuration = 0.5f;
    beam->hitRadius = 0.1f;
    auto* first = MakeUnit<game::Unit>("First", {0, 0, 4}, CreepLayer());
    first->isCreep = true;
    auto* second = MakeUnit<game::Unit>("Second", {0, 0, 8}, CreepLayer());
    second->isCreep = true;

    engine::GameObject* object = game::ObjectPoolManager::Spawn(beam->gameObject());
    auto* shot = object->GetComponent<ShootObject>();
    shot->ShootFPS(std::make_shared<AttackInstance>(weapon, nullptr), weaponObject->transform());
    Frame();
    EXPECT_FLOAT_EQ(first->HP, 90);
    EXPECT_NEAR(shot->beamEnd.z, 3.4f, 0.01f);
    first->transform()->SetPosition({5, 0, 4});  // out of the way: the beam now reaches the second
    engine::Engine::Advance(0.2);
    EXPECT_NEAR(shot->beamEnd.z, 7.4f, 0.01f);
    EXPECT_FLOAT_EQ(second->HP, 100);
    engine::Engine::Advance(0.5);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(object->transform()->parent(), game::ObjectPoolManager::GetOPMTransform());
}

TEST_F(ShootObjectTest, FirstPersonProjectileGetsItsColliderAndExpires) {
    ShootObject* bolt = MakeShot(_ShootObjectType::FPSProjectile);
    engine::GameObject* object = game::ObjectPoolManager::Spawn(bolt->gameObject());
    auto* shot = object->GetComponent<ShootObject>();
    auto* sphere = object->GetComponent<engine::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->radius, 0.15f);
    EXPECT_FLOAT_EQ(shot->hitRadius, 0.15f);
    shot->ShootFPS(std::make_shared<AttackInstance>(), nullptr);
    engine::Engine::Advance(1.0);
    EXPECT_NEAR(object->transform()->position().z, 5.0f, 0.2f);
    engine::Engine::Advance(4.2);
    EXPECT_FALSE(object->activeSelf());
}

}  // namespace
