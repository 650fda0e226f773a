/*
 * Feeds scripted random draws to an AttackInstance and checks the outcome it works out for a tower
 * shooting at a creep. The draws are taken in a fixed order: hit, damage, crit, pierce, shield
 * break, then stun, with an instant-kill draw straight after the hit when the target is weak
 * enough. A miss, an instant kill or a killing blow cuts the sequence short, so the number of
 * draws used shows how far the roll went. Adding or reordering a draw in Process shifts the
 * meaning of the scripts here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "combat/AttackInstance.h"
#include "combat/CombatFixture.h"
#include "combat/DamageTable.h"
#include "combat/FPSWeapon.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"

using game::AttackInstance;
using game::Unit;

namespace {

class AttackTest : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        source = MakeUnit("Tower", {0, 0, 0}, TowerLayer());
        target = MakeUnit("Creep", {5, 0, 0}, CreepLayer());
        // With a hit chance of 1 a draw of 0 hits, and a damage draw d gives 10 + 10d, so 0.5
        // means 15.
        source->stats[0].hit = 1;
        source->stats[0].damageMin = 10;
        source->stats[0].damageMax = 20;
    }
    // Rolls with the given draws, in order, and checks that every one was used.
    AttackInstance Roll(std::vector<double> draws) {
        engine::Random::SetScript(draws);
        AttackInstance attack(source, target);
        attack.Process();
        // Leftover draws mean that Process stopped earlier than the test expects. The script is
        // cleared afterwards so that it cannot feed a later roll.
        EXPECT_EQ(engine::Random::ScriptRemaining(), 0u) << "draws left over";
        engine::Random::ClearScript();
        return attack;
    }
    Unit* source = nullptr;
    Unit* target = nullptr;
};

TEST_F(AttackTest, HitChanceLessDodgeDecidesAMiss) {
    struct Case {
        float hit, dodge;
        double draw;
        bool missed;
    };
    for (Case c : {Case{0.9f, 0.2f, 0.71, true}, Case{0.9f, 0.2f, 0.70, false},
                   Case{1.2f, 0.0f, 1.0, false}, Case{0.5f, 0.6f, 0.0, false}}) {
        source->stats[0].hit = c.hit;
        target->dodgeChance = c.dodge;
        // Scripted here and not through Roll, because a miss uses just the first draw and Roll
        // would report the other four as left over.
        engine::Random::SetScript({c.draw, 0, 0.99, 0.99, 0.99});
        AttackInstance attack(source, target);
        attack.Process();
        EXPECT_EQ(attack.missed, c.missed) << c.hit << " vs " << c.dodge << " draw " << c.draw;
        engine::Random::ClearScript();
    }
}

TEST_F(AttackTest, SourceWithoutHitChanceIsWarnedAboutAndMissesAllButAZeroDraw) {
    Quiet();
    engine::LogCapture log;
    source->stats[0].hit = 0;
    EXPECT_TRUE(Roll({0.01}).missed);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "Attacking unit (unit) has default hitChance of 0%, is this intended?"));
    EXPECT_FALSE(Roll({0, 0, 0.99, 0.99, 0.99}).missed);  // a draw equal to the chance hits
}

TEST_F(AttackTest, ShieldTakesDamageFirstUnlessPierced) {
    target->shield = 10;
    source->stats[0].damageMin = source->stats[0].damageMax = 25;
    source->stats[0].shieldPierce = 0.5f;
    // hit, damage, crit, pierce (fails), break
    AttackInstance plain = Roll({0, 0, 0.99, 0.9, 0.99});
    // Of the 25 damage the shield takes its 10 and hit points the other 15. Against a pierce
    // chance of 0.5 the draw 0.9 fails; 0.1 below succeeds and sends all 25 to hit points.
    EXPECT_FLOAT_EQ(plain.damageShield, 10);
    EXPECT_FLOAT_EQ(plain.damageHP, 15);
    EXPECT_FALSE(plain.pierceShield);

    AttackInstance pierced = Roll({0, 0, 0.99, 0.1, 0.99});
    EXPECT_FLOAT_EQ(pierced.damageShield, 0);
    EXPECT_FLOAT_EQ(pierced.damageHP, 25);
    EXPECT_TRUE(pierced.pierceShield);
}

TEST_F(AttackTest, ShieldOnlyAttackSparesHitPointsButShowsItsDamage) {
    source->stats[0].damageShieldOnly = true;
    std::vector<std::string> texts;
    // Declared after texts, which its handler captures by reference, so it is destroyed first.
    engine::Subscription sub = game::TextOverlay::onTextOverlayE.Subscribe(
        [&](const game::TextOverlay& o) { texts.push_back(o.msg); });
    AttackInstance attack = Roll({0, 0.5, 0.99, 0.99, 0.99});
    EXPECT_FLOAT_EQ(attack.damage, 15);
    EXPECT_FLOAT_EQ(attack.damageHP, 0);
    target->ApplyEffect(attack);
    EXPECT_FLOAT_EQ(target->HP, 100);
    EXPECT_EQ(texts, std::vector<std::string>({"15"}));
}

TEST_F(AttackTest, InstantKillDrawsOnlyAtOrBelowTheThreshold) {
    // Chance 1 and a threshold of 0.2 of full health: 20 of 100 hit points qualifies, 21 does not.
    source->stats[0].instantKill = {1.0f, 0.2f};
    target->HP = 20;
    AttackInstance killed = Roll({0, 0.5});
    EXPECT_TRUE(killed.instantKill);
    EXPECT_TRUE(killed.destroy);
    EXPECT_FLOAT_EQ(killed.damageHP, 20);

    target->HP = 21;
    // hit, then straight to damage: no instant-kill draw at 21 %.
    AttackInstance spared = Roll({0, 0, 0.99, 0.99, 0.99});
    EXPECT_FALSE(spared.instantKill);
    EXPECT_FLOAT_EQ(spared.damage, 10);
}

TEST_F(AttackTest, CriticalHitsMultiplyUnlessTheTargetIsImmune) {
    source->stats[0].crit = {2.0f, 3.0f};
    AttackInstance crit = Roll({0, 0, 0.99, 0.99, 0.99});
    EXPECT_TRUE(crit.critical);
    EXPECT_FLOAT_EQ(crit.damage, 30);

    target->immuneToCrit = true;
    // Even the lowest draw gives no critical hit on an immune target, but the draw is still used
    // up, so pierce and break keep their places.
    AttackInstance immune = Roll({0, 0, 0.0, 0.99, 0.99});
    EXPECT_FALSE(immune.critical);
    EXPECT_FLOAT_EQ(immune.damage, 10);
}

TEST_F(AttackTest, ArmourFactorsComeFromThePackagedTable) {
    game::DamageTable::LoadScaffold();
    ASSERT_EQ(game::DamageTable::GetAllArmorType().size(), 3u);
    EXPECT_FLOAT_EQ(game::DamageTable::GetModifier(1, 1), 2);
    EXPECT_FLOAT_EQ(game::DamageTable::GetModifier(-3, 1), 0.5f);  // negative reads as 0
    EXPECT_FLOAT_EQ(game::DamageTable::GetModifier(7, 0), 1);
    EXPECT_FLOAT_EQ(game::DamageTable::GetModifier(0, 9), 1);

    target->armorType = 1;
    source->damageType = 1;
    // The lowest damage, 10, times the table's factor of 2.
    EXPECT_FLOAT_EQ(Roll({0, 0, 0.99, 0.99, 0.99}).damage, 20);

    Quiet();
    engine::LogCapture log;
    EXPECT_EQ(game::DamageTable::GetArmorTypeInfo(3), nullptr);
    EXPECT_TRUE(log.Contains("ArmorType requested does not exist"));
}

TEST_F(AttackTest, HarmlessArmourStillLetsEffectsLand) {
    game::DamageTable::LoadScaffold();
    target->armorType = 2;
    source->stats[0].stun = {1.0f, 2.0f};
    source->stats[0].slow = game::Slow(0.5f, 3.0f);
    // Slow and damage over time take no draw of their own: the script below has six entries and
    // the sixth goes to the stun.
    source->stats[0].dot = {0, 3.0f, 1.0f, 5.0f};
    // hit, damage, crit, pierce, break, stun
    AttackInstance attack = Roll({0, 0, 0.99, 0.99, 0.99, 0.5});
    EXPECT_FLOAT_EQ(attack.damage, 0);
    EXPECT_FALSE(attack.destroy);
    EXPECT_TRUE(attack.stunned);
    EXPECT_TRUE(attack.slowed);
    EXPECT_TRUE(attack.dotted);
    EXPECT_FLOAT_EQ(attack.stun.duration, 2);
    EXPECT_FLOAT_EQ(attack.slow.slowMultiplier, 0.5f);
    EXPECT_FLOAT_EQ(attack.dot.value, 5);

    target->immuneToStun = true;
    target->immuneToSlow = true;
    // Immunity to stun is applied without skipping its draw, so the same six entries are needed.
    AttackInstance immune = Roll({0, 0, 0.99, 0.99, 0.99, 0.5});
    EXPECT_FALSE(immune.stunned);
    EXPECT_FALSE(immune.slowed);
}

TEST_F(AttackTest, KillingBlowRollsNoEffects) {
    target->HP = 12;
    source->stats[0].stun = {1.0f, 2.0f};
    // The damage of 15 exceeds the 12 hit points, so the roll ends after pierce.
    AttackInstance attack = Roll({0, 0.5, 0.99, 0.99});  // no break or stun draw
    EXPECT_TRUE(attack.destroy);
    EXPECT_FALSE(attack.stunned);
}

TEST_F(AttackTest, DamageIsSharedOutOverTheMuzzlesAndRolledOnce) {
    for (int i = 0; i < 2; ++i) {
        source->shootPoints.emplace_back(source->transform());
    }
    source->stats[0].damageMin = source->stats[0].damageMax = 30;
    // A share of 10 out of 30 means three muzzles: the unit already has one after Init and the
    // loop adds two.
    AttackInstance attack = Roll({0, 0, 0.99, 0.99, 0.99});
    EXPECT_FLOAT_EQ(attack.damage, 10);
    std::uint64_t draws = engine::Random::DrawCount();
    // A second Process must leave the random source untouched, or the damage would be rolled and
    // divided again.
    attack.Process();
    EXPECT_EQ(engine::Random::DrawCount(), draws);
}

TEST_F(AttackTest, AWeaponNeverMisses) {
    engine::GameObject* object = engine::GameObject::Create("Weapon");
    game::FPSWeapon* weapon = object->AddComponent<game::FPSWeapon>();
    weapon->stats.push_back(game::UnitStat{});
    weapon->stats[0].damageMin = weapon->stats[0].damageMax = 8;
    weapon->shootPoints.emplace_back(object->transform());
    // For a unit this dodge would push the hit chance far below zero. A weapon takes no hit draw
    // at all, so its script starts with damage.
    target->dodgeChance = 5;
    engine::Random::SetScript({0, 0.99, 0.99, 0.99});  // damage, crit, pierce, break
    AttackInstance attack(weapon, target);
    attack.Process();
    EXPECT_FALSE(attack.missed);
    EXPECT_FLOAT_EQ(attack.damage, 8);
    EXPECT_EQ(engine::Random::ScriptRemaining(), 0u);
}

}  // namespace
