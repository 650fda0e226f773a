/*
 * Checks the state one unit carries through its life: buffs, slows, stuns, damage over time,
 * shield, regeneration, death and animation. Each test gets a fresh creep, changes it through its
 * own methods or an attack passed to ApplyEffect, and advances the engine clock where an effect
 * has to run out. Overlapping effects follow different rules: support buffs take the strongest,
 * ability buffs add up, slows keep the lowest and a new stun replaces the old. The last tests
 * cover reuse through the object pool and the wrapper that connects a unit to its animator.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "battle/ObjectPoolManager.h"
#include "combat/AttackInstance.h"
#include "combat/CombatFixture.h"
#include "combat/UnitAnimation.h"
#include "platform/anim/Animator.h"
#include "platform/runtime/Time.h"

using game::AttackInstance;
using game::Unit;

namespace {

class UnitTest : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // Death effects and spawned copies go through this manager, so it has to exist before a
        // test uses either.
        game::ObjectPoolManager::Init();
        unit = MakeUnit("Creep", {0, 0, 0}, CreepLayer());
    }
    Unit* unit = nullptr;
};

TEST_F(UnitTest, CooldownNeverFallsBelowTheFloor) {
    unit->stats[0].cooldown = 1;
    game::Buff buff;
    buff.cooldownBuff = 0.5f;
    unit->Buff(buff);
    EXPECT_FLOAT_EQ(unit->GetCooldown(), 0.5f);
    // The cuts add up: 1 - 0.5 - 0.5 is 0, raised to the floor of 0.05. Multiplying them would
    // have given 0.25.
    unit->ABBuffCooldown(0.5f, 10);
    EXPECT_FLOAT_EQ(unit->GetCooldown(), 0.05f);
}

TEST_F(UnitTest, SupportBuffsTakeTheStrongestOfEachKindByRecord) {
    game::Buff weak, strong, sameAsStrong;
    weak.damageBuff = 0.2f;
    strong.damageBuff = 0.3f;
    // Equal in value to the strong buff but a separate record, to show that records are not told
    // apart by their values.
    sameAsStrong.damageBuff = 0.3f;
    weak.rangeBuff = 0.4f;
    unit->Buff(weak);
    unit->Buff(strong);
    EXPECT_FLOAT_EQ(unit->damageBuffMul, 0.3f);
    unit->Buff(sameAsStrong);
    unit->Buff(strong);  // the same record again counts once
    EXPECT_EQ(unit->activeBuffList.size(), 3u);
    EXPECT_FLOAT_EQ(unit->damageBuffMul, 0.3f);
    EXPECT_FLOAT_EQ(unit->GetDamageMin(), 5 * 1.3f);
    // The range buff comes from the weak record, although its damage buff is beaten: each kind is
    // compared on its own, giving 10 * 1.4 = 14.
    EXPECT_FLOAT_EQ(unit->GetRange(), 10 * 1.4f);
    unit->UnBuff(strong);
    unit->UnBuff(sameAsStrong);
    // With both 0.3 records gone, the value falls back to the best one still listed.
    EXPECT_FLOAT_EQ(unit->damageBuffMul, 0.2f);
}

// A supporter that is gone without taking its buff back may leave its record's
// memory to a later one: that later record is still a buff of its own.
TEST_F(UnitTest, ABuffRecordMadeWhereAFreedOneWasIsAnotherRecord) {
    // The optional's storage stays in place, so the second record is built at the address of the
    // first.
    std::optional<game::Buff> slot;
    slot.emplace().damageBuff = 0.2f;
    const game::Buff* firstAddress = &*slot;
    unit->Buff(*slot);
    // Ends the first record without an UnBuff, so the unit still lists its 0.2.
    slot.reset();
    slot.emplace().damageBuff = 0.5f;
    // The case depends on the shared address, so the test stops here if the two differ.
    ASSERT_EQ(&*slot, firstAddress);

    unit->Buff(*slot);
    EXPECT_EQ(unit->activeBuffList.size(), 2u);
    EXPECT_FLOAT_EQ(unit->damageBuffMul, 0.5f);
    // Must remove only the later record; matching by address alone could not tell the two apart.
    unit->UnBuff(*slot);
    EXPECT_EQ(unit->activeBuffList.size(), 1u);
    EXPECT_FLOAT_EQ(unit->damageBuffMul, 0.2f);
}

TEST_F(UnitTest, AbilityBuffsAddUpWhileTheyOverlap) {
    unit->ABBuffDamage(0.2f, 2);
    engine::Engine::Advance(1.0);
    unit->ABBuffDamage(0.2f, 2);
    EXPECT_FLOAT_EQ(unit->dmgABMul, 0.4f);
    // The first buff ends at 2 s and the second at 3 s. At 2.1 s one is left, and at 3.1 s none.
    engine::Engine::Advance(1.1);
    EXPECT_FLOAT_EQ(unit->dmgABMul, 0.2f);
    engine::Engine::Advance(1.0);
    EXPECT_FLOAT_EQ(unit->dmgABMul, 0.0f);
}

TEST_F(UnitTest, SlowStaysAtItsLowestUntilEverySlowHasEnded) {
    unit->ApplySlow(game::Slow(0.5f, 2));
    unit->ApplySlow(game::Slow(0.8f, 5));
    EXPECT_FLOAT_EQ(unit->slowMultiplier, 0.5f);
    // At 3 s the 0.5 slow is over, but the 0.8 one runs until 5 s, and until then the multiplier
    // does not rise even to 0.8.
    engine::Engine::Advance(3.0);
    EXPECT_FLOAT_EQ(unit->slowMultiplier, 0.5f);
    engine::Engine::Advance(2.1);
    EXPECT_FLOAT_EQ(unit->slowMultiplier, 1.0f);
}

TEST_F(UnitTest, ANewStunReplacesTheTimeLeft) {
    unit->ApplyStun(3);
    Frame();
    EXPECT_TRUE(unit->stunned);
    // Shorter than the time left, so the stun ends about 1 s from here; adding the times or
    // keeping the longer one would still hold the unit at 1.1 s.
    unit->ApplyStun(1);
    engine::Engine::Advance(0.9);
    EXPECT_TRUE(unit->stunned);
    engine::Engine::Advance(0.2);
    EXPECT_FALSE(unit->stunned);
}

TEST_F(UnitTest, DamageOverTimeTicksOnceAnIntervalAfterItLands) {
    std::vector<float> tickTimes;
    engine::Subscription sub = game::Rampart::onUnitDamagedE.Subscribe(
        [&](Unit*) { tickTimes.push_back(engine::Time::time()); });
    // Three ticks of 5 damage, one second apart. The first comes after a full interval and not at
    // once, so HP goes from 100 to 85.
    unit->ApplyDot({0, 3, 1, 5});
    engine::Engine::Advance(3.5);
    ASSERT_EQ(tickTimes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(tickTimes[i], i + 1.0, 1.0 / 60 + 1e-3);
    }
    EXPECT_FLOAT_EQ(unit->HP, 85);
    unit->ApplyDot({0, 1, 0, 5});  // no interval, no ticks
    engine::Engine::Advance(2.0);
    EXPECT_FLOAT_EQ(unit->HP, 85);
}

TEST_F(UnitTest, AShieldBreakThatDoesNotKillEndsTheShieldForGood) {
    unit->defaultShield = 10;
    // Run again so that the unit takes up the new default shield.
    unit->Init();
    AttackInstance attack;
    attack.tgtUnit = unit;
    // Less than the shield of 10, so without the break 6 points would remain.
    attack.damage = attack.damageShield = 4;
    attack.breakShield = true;
    unit->ApplyEffect(attack);
    EXPECT_FLOAT_EQ(unit->shield, 0);
    // The default is cleared as well, so there is nothing for the shield to grow back to once its
    // stagger is over.
    EXPECT_FLOAT_EQ(unit->defaultShield, 0);
    engine::Engine::Advance(3.0);  // past the shield stagger
    EXPECT_FLOAT_EQ(unit->shield, 0);
}

TEST_F(UnitTest, RegenerationWaitsOutTheStaggerAfterDamage) {
    unit->HPRegenRate = 10;
    unit->HPStaggerDuration = 1;
    unit->HP = 50;
    AttackInstance attack;
    attack.tgtUnit = unit;
    attack.damage = attack.damageHP = 10;
    unit->ApplyEffect(attack);
    engine::Engine::Advance(0.9);
    EXPECT_FLOAT_EQ(unit->HP, 40);
    // Two seconds after the hit, the 1 s stagger has left about one second of regeneration at 10
    // per second, so HP is near 50. The bounds allow for frame rounding.
    engine::Engine::Advance(1.1);
    EXPECT_GT(unit->HP, 40);
    EXPECT_LT(unit->HP, 52);
    // Far more time than is needed to fill up, which shows that regeneration stops at full HP.
    engine::Engine::Advance(20);
    EXPECT_FLOAT_EQ(unit->HP, unit->GetFullHP());
}

TEST_F(UnitTest, AppliedAttackShowsTextAnnouncesDamageAndStartsEffects) {
    std::vector<game::TextOverlay> texts;
    int damaged = 0;
    engine::Subscription a = game::TextOverlay::onTextOverlayE.Subscribe(
        [&](const game::TextOverlay& o) { texts.push_back(o); });
    engine::Subscription b = game::Rampart::onUnitDamagedE.Subscribe([&](Unit* u) {
        EXPECT_EQ(u, unit);
        ++damaged;
    });
    AttackInstance attack;
    attack.tgtUnit = unit;
    // The text is rounded to the nearest whole number, so 12.6 shows as 13.
    attack.damage = attack.damageHP = 12.6f;
    attack.stunned = true;
    attack.stun.duration = 1;
    unit->ApplyEffect(attack);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].msg, "13");
    EXPECT_TRUE(texts[0].useColor);
    // Allows the text to be shifted by up to 0.75 on each axis: the longest such shift is 0.75
    // times the square root of 3, about 1.30.
    EXPECT_LE(engine::Vector3::Distance(texts[0].pos, unit->GetTextOverlayPos()), 0.75f * 1.74f);
    EXPECT_EQ(damaged, 1);
    EXPECT_TRUE(unit->stunned);

    // The same attack again, now as a miss: it must not announce damage, so the count stays at 1.
    attack.missed = true;
    unit->ApplyEffect(attack);
    EXPECT_EQ(damaged, 1);
}

TEST_F(UnitTest, DeathShowsItsEffectAndReturnsThroughThePool) {
    engine::GameObject* blast = engine::GameObject::Create("Blast");
    blast->SetActive(false);
    unit->destroyedEffObj = blast;
    unit->destroyEffDuration = 0.5f;
    AttackInstance attack;
    attack.tgtUnit = unit;
    attack.damage = attack.damageHP = 200;
    attack.destroy = true;
    unit->ApplyEffect(attack);
    EXPECT_TRUE(unit->destroyed);
    // Not handed out by a pool, so the unit is destroyed rather than parked.
    EXPECT_TRUE(unit->gameObject()->IsDestroyed());
    game::Pool& effects =
        game::ObjectPoolManager::instance->poolList[game::ObjectPoolManager::GetPoolID(blast)];
    EXPECT_EQ(effects.activeList.size(), 1u);
    // Just past the effect's 0.5 s, when it must have gone back to its pool.
    engine::Engine::Advance(0.6);
    EXPECT_EQ(effects.activeList.size(), 0u);
}

TEST_F(UnitTest, PooledUnitStartsEachLifeAfresh) {
    engine::GameObject* scaffold = unit->gameObject();
    // The unit's own object serves as the template for the pool's copies.
    engine::GameObject* spawned = game::ObjectPoolManager::Spawn(scaffold);
    Unit* clone = spawned->GetComponent<Unit>();
    // Leaves the copy slowed and then dead, so that anything carried over into its next life would
    // show.
    clone->ApplySlow(game::Slow(0.3f, 10));
    clone->ApplyDamage(200);
    EXPECT_FALSE(spawned->activeSelf());  // parked by the pool
    // Idle instances are reused in the order they went idle: the other one first.
    game::ObjectPoolManager::Spawn(scaffold);
    engine::GameObject* again = game::ObjectPoolManager::Spawn(scaffold);
    ASSERT_EQ(again, spawned);
    // Clears the death flag, the lost HP and the slow that the copy still had from its last life.
    clone->Init();
    EXPECT_FALSE(clone->destroyed);
    EXPECT_FLOAT_EQ(clone->HP, 100);
    EXPECT_FLOAT_EQ(clone->slowMultiplier, 1);
}

TEST_F(UnitTest, TargetPriorityWrapsBothWays) {
    // Random is the last priority and Nearest the first, so one step forward and one back cross
    // both ends.
    unit->targetPriority = game::_TargetPriority::Random;
    unit->IterateTargetPriority(1);
    EXPECT_EQ(unit->targetPriority, game::_TargetPriority::Nearest);
    unit->IterateTargetPriority(-1);
    EXPECT_EQ(unit->targetPriority, game::_TargetPriority::Random);
}

TEST_F(UnitTest, AnimationWrapperDrivesTheAnimatorThroughThePlaceholders) {
    engine::GameObject* object = unit->gameObject();
    // Kept inactive while the components are added and filled in, so they wake only once the
    // wrapper has its animator and clips.
    object->SetActive(false);
    auto* animator = object->AddComponent<engine::Animator>();
    // The states name placeholder clips, which the wrapper swaps for its own.
    animator->controller.states = {{"Idle", "DummyIdle"}, {"Dead", "DummyDestroyed"}};
    animator->controller.clips = {{"DummyIdle", 1}, {"DummyDestroyed", 1}};
    auto* wrapper = object->AddComponent<game::UnitAnimation>();
    wrapper->anim = animator;
    wrapper->clipDestroyed = {"CreepDie", 1.25f};
    wrapper->clipHit = {"CreepHit", 0.2f};
    wrapper->attackDelay = 0.4f;
    object->SetActive(true);

    // The wrapper has registered itself with the unit on waking; nothing here assigned it.
    EXPECT_EQ(unit->uAnimation.get(), wrapper);
    EXPECT_FLOAT_EQ(unit->PlayAnimDestroyed(), 1.25f);
    EXPECT_TRUE(animator->GetBool("Destroyed"));
    ASSERT_TRUE(animator->Play("Dead"));
    // The state still refers to its placeholder, yet the clip that plays is the wrapper's.
    EXPECT_EQ(animator->currentClip()->name, "CreepDie");
    EXPECT_FLOAT_EQ(unit->PlayAnimDestination(), 0);  // no clip: nothing set
    EXPECT_FALSE(animator->GetBool("Destination"));
    unit->PlayAnimHit();
    EXPECT_TRUE(animator->GetTrigger("Hit"));
    unit->PlayAnimSpawn();
    EXPECT_FALSE(animator->GetTrigger("Spawn"));
    // The attack returns the delay before firing, not a clip length as the death animation does.
    EXPECT_FLOAT_EQ(unit->PlayAnimAttack(), 0.4f);
    unit->PlayAnimMove(3);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 3);

    // Back from the pool: the pose and the parameters start again.
    object->transform()->SetLocalPosition({4, 0, 0});
    // Switching the object off and on stands for a trip through the pool, after which the new life
    // must not start dead or displaced.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_FALSE(animator->GetBool("Destroyed"));
    EXPECT_EQ(object->transform()->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(UnitTest, AnimationWrapperWithoutAnimatorWarnsAndUnitSkipsAnimation) {
    Quiet();
    // Has to be in place before the wrapper is added, because the object is active and the warning
    // comes during the add.
    engine::LogCapture log;
    unit->gameObject()->AddComponent<game::UnitAnimation>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Animator component is not assigned for UnitAnimation"));
    EXPECT_FLOAT_EQ(unit->PlayAnimAttack(), 0);
}

}  // namespace
