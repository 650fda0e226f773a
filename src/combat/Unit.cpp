/*
 * Keeps the health, shield, buffs and status effects of a tower or creep and works out its
 * effective combat figures. Most getters start from the active stat and add buffs, timed ability
 * bonuses and, for towers alone, perk bonuses. Attacks arrive through ApplyEffect, which takes off
 * the damage and starts the stun, slow and damage-over-time routines, while FixedUpdate
 * regenerates and aims the turret. Units are pooled: Destroyed ends a life by handing the object
 * back, and Init has to restore health and clear leftover effects before the next one.
 */
#include "combat/Unit.h"

#include <algorithm>

#include "battle/ObjectPoolManager.h"
#include "battle/Rampart.h"
#include "combat/AttackInstance.h"
#include "combat/PerkManager.h"
#include "combat/ShootObject.h"
#include "combat/TextOverlay.h"
#include "combat/UnitAnimation.h"
#include "platform/core/Format.h"
#include "platform/runtime/Time.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Unit)

// ============================================================ life and stats

void Unit::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("scaffoldID", scaffoldID);
    v.Field("instanceID", instanceID);
    v.Field("unitName", unitName);
    v.Field("iconSprite", iconSprite);
    v.Field("useCustomDesp", useCustomDesp);
    v.Field("desp", desp);
    v.Field("isCreep", isCreep);
    v.Field("isTower", isTower);
    v.Field("defaultHP", defaultHP);
    v.Field("HP", HP);
    v.Field("HPRegenRate", HPRegenRate);
    v.Field("HPStaggerDuration", HPStaggerDuration);
    v.Field("defaultShield", defaultShield);
    v.Field("shield", shield);
    v.Field("shieldRegenRate", shieldRegenRate);
    v.Field("shieldStaggerDuration", shieldStaggerDuration);
    v.Field("damageType", damageType);
    v.Field("armorType", armorType);
    v.Field("dodgeChance", dodgeChance);
    v.Field("immuneToCrit", immuneToCrit);
    v.Field("immuneToSlow", immuneToSlow);
    v.Field("immuneToStun", immuneToStun);
    v.Field("targetPoint", targetPoint);
    v.Field("hitThreshold", hitThreshold);
    v.Field("stats", stats);
    v.Field("currentActiveStat", currentActiveStat);
    v.Field("localShootObject", localShootObject);
    v.Field("targetPriority", targetPriority);
    v.Field("turretObject", turretObject);
    v.Field("barrelObject", barrelObject);
    v.Field("shootPoints", shootPoints);
    v.Field("rotateTurretAimInXAxis", rotateTurretAimInXAxis);
    v.Field("delayBetweenShootPoint", delayBetweenShootPoint);
    v.Field("turretRotateSpeed", turretRotateSpeed);
    v.Field("aimTolerance", aimTolerance);
    v.Field("directionalTargeting", directionalTargeting);
    v.Field("dirScanAngle", dirScanAngle);
    v.Field("dirScanFOV", dirScanFOV);
    // The visitor works on a plain int. Copying it back makes a value that was read take effect
    // and changes nothing when the visitor only looked.
    int mask = static_cast<int>(maskTarget.value);
    v.Field("maskTarget", mask);
    maskTarget.value = static_cast<std::uint32_t>(mask);
    v.Field("scanDirT", scanDirT);
    v.Field("destroyedEffObj", destroyedEffObj);
    v.Field("autoDestroyEff", autoDestroyEff);
    v.Field("destroyEffDuration", destroyEffDuration);
}

void Unit::Awake() {
    // A unit without authored shoot points fires from its own transform, so the list has at least
    // one entry from here on.
    if (shootPoints.empty()) {
        shootPoints.emplace_back(transform());
    }
    ResetBuff();
    // The first stat that has a shoot object supplies the fallback that GetShootObject uses for
    // stats without one.
    if (!localShootObject) {
        for (const UnitStat& stat : stats) {
            if (stat.shootObject) {
                localShootObject = stat.shootObject;
                break;
            }
        }
    }
}

// Starts a life, the first or a later one from the pool. The staggers go to 0 so that regeneration
// can run at once, and stunned is cleared here because an earlier StunRoutine may have been cut
// short.
void Unit::Init() {
    destroyed = false;
    stunned = false;
    HP = GetFullHP();
    shield = GetFullShield();
    currentHPStagger = 0;
    currentShieldStagger = 0;
    ResetBuff();
    ResetSlow();
}

void Unit::FixedUpdate() {
    const float dt = engine::Time::fixedDeltaTime();
    // Regeneration from buffs ignores the stagger and also works on a unit with no regeneration of
    // its own. At 20 per second and a step of 0.02 it adds 0.4.
    if (regenHPBuff != 0) {
        HP = std::clamp(HP + regenHPBuff * dt, 0.0f, GetFullHP());
    }
    // Damage sets the stagger timers, so the unit's own regeneration pauses until they have run
    // out.
    if (HPRegenRate > 0 && currentHPStagger <= 0) {
        HP = std::clamp(HP + GetHPRegenRate() * dt, 0.0f, GetFullHP());
    }
    if (defaultShield > 0 && shieldRegenRate > 0 && currentShieldStagger <= 0) {
        shield = std::clamp(shield + GetShieldRegenRate() * dt, 0.0f, GetFullShield());
    }
    // The timers simply run on below 0; the tests above ask only for 0 or less, and the next
    // damage sets them afresh.
    currentHPStagger -= dt;
    currentShieldStagger -= dt;
    AimTurret(dt);
}

// An index outside the list yields a default stat, so the getters also work on a unit without
// stats. The reference points into stats and holds only until that list changes.
const UnitStat& Unit::ActiveStat() const {
    static const UnitStat fallback;
    if (currentActiveStat < 0 || currentActiveStat >= static_cast<int>(stats.size())) {
        return fallback;
    }
    return stats[static_cast<std::size_t>(currentActiveStat)];
}

// Reads the first stat, whichever one is active.
const UnitStat& Unit::GetBaseStats() const {
    static const UnitStat fallback;
    return stats.empty() ? fallback : stats.front();
}

// The common gate for perk bonuses: it calls the given lookup with scaffoldID for towers only.
// Other units get 0, which leaves the sums and factors in the getters unchanged.
float Unit::TowerBonus(float (*query)(int)) const {
    return isTower ? query(scaffoldID) : 0.0f;
}

// The bonus is a fraction of the default: 0.2 on 50 gives 60.
float Unit::GetFullHP() const {
    return defaultHP * (1 + TowerBonus(&PerkManager::GetTowerHP));
}
float Unit::GetFullShield() const {
    return defaultShield * (1 + TowerBonus(&PerkManager::GetTowerShield));
}
float Unit::GetHPRegenRate() const {
    return HPRegenRate * (1 + TowerBonus(&PerkManager::GetTowerHPRegen));
}
float Unit::GetShieldRegenRate() const {
    return shieldRegenRate * (1 + TowerBonus(&PerkManager::GetTowerShieldRegen));
}
// Here a bonus shortens the wait: 0.25 on a stagger of 4 leaves 3.
float Unit::GetHPStaggerDuration() const {
    return HPStaggerDuration * (1 - TowerBonus(&PerkManager::GetTowerHPStagger));
}
float Unit::GetShieldStaggerDuration() const {
    return shieldStaggerDuration * (1 - TowerBonus(&PerkManager::GetTowerShieldStagger));
}
float Unit::GetDamageMin() const {
    float value = ActiveStat().damageMin *
                  (1 + damageBuffMul + dmgABMul + TowerBonus(&PerkManager::GetTowerDamage));
    return value > 0 ? value : 0.0f;
}
float Unit::GetDamageMax() const {
    float value = ActiveStat().damageMax *
                  (1 + damageBuffMul + dmgABMul + TowerBonus(&PerkManager::GetTowerDamage));
    return value > 0 ? value : 0.0f;
}
// Bonuses are subtracted, so 2 with two bonuses of 0.25 gives 1. The floor of 0.05 holds even when
// they add up to 1 or more.
float Unit::GetCooldown() const {
    float value = ActiveStat().cooldown *
                  (1 - cooldownBuffMul - cdABMul - TowerBonus(&PerkManager::GetTowerCD));
    return std::max(value, 0.05f);
}
float Unit::GetRange() const {
    float value = ActiveStat().range *
                  (1 + rangeBuffMul + rangeABMul + TowerBonus(&PerkManager::GetTowerRange));
    return value > 0 ? value : 0.0f;
}
// The inner limit takes no bonus, so widening the range leaves it where it is.
float Unit::GetRangeMin() const {
    return ActiveStat().minRange;
}
float Unit::GetAOERadius() const {
    return ActiveStat().aoeRadius * (1 + TowerBonus(&PerkManager::GetTowerAOERadius));
}
// Bonuses here are added to the figure and do not scale it: 0.9 with a buff of 0.05 gives 0.95. No
// upper or lower limit is applied.
float Unit::GetHit() const {
    return ActiveStat().hit + hitBuffMod + TowerBonus(&PerkManager::GetTowerHit);
}
float Unit::GetDodge() const {
    return dodgeChance + dodgeBuffMod + TowerBonus(&PerkManager::GetTowerDodge);
}
float Unit::GetCritChance() const {
    return ActiveStat().crit.chance + criticalBuffMod +
           TowerBonus(&PerkManager::GetTowerCritChance);
}
float Unit::GetCritMultiplier() const {
    return ActiveStat().crit.dmgMultiplier + TowerBonus(&PerkManager::GetTowerCritMultiplier);
}
float Unit::GetShieldBreak() const {
    return ActiveStat().shieldBreak + TowerBonus(&PerkManager::GetTowerShieldBreakMultiplier);
}
float Unit::GetShieldPierce() const {
    return ActiveStat().shieldPierce + TowerBonus(&PerkManager::GetTowerShieldPierceMultiplier);
}
bool Unit::DamageShieldOnly() const {
    return ActiveStat().damageShieldOnly;
}
// Works on a copy, because the perk manager changes the record in place and the authored stat must
// stay as it is. GetSlow, GetDot and GetInstantKill follow the same pattern.
Stun Unit::GetStun() const {
    Stun stun = ActiveStat().stun.Clone();
    if (isTower) {
        PerkManager::ModifyStunWithPerkBonus(stun, scaffoldID, PerkManager::kKindTower);
    }
    return stun;
}
game::Slow Unit::GetSlow() const {
    game::Slow slow = ActiveStat().slow.Clone();
    if (isTower) {
        PerkManager::ModifySlowWithPerkBonus(slow, scaffoldID, PerkManager::kKindTower);
    }
    return slow;
}
Dot Unit::GetDot() const {
    Dot dot = ActiveStat().dot.Clone();
    if (isTower) {
        PerkManager::ModifyDotWithPerkBonus(dot, scaffoldID, PerkManager::kKindTower);
    }
    return dot;
}
InstantKill Unit::GetInstantKill() const {
    InstantKill kill = ActiveStat().instantKill.Clone();
    if (isTower) {
        PerkManager::ModifyInstantKillWithPerkBonus(kill, scaffoldID, PerkManager::kKindTower);
    }
    return kill;
}
// The active stat's own shoot object goes before the unit's shared one. The result is null when
// neither is set.
ShootObject* Unit::GetShootObject() const {
    if (ShootObject* own = ActiveStat().shootObject.get()) {
        return own;
    }
    return localShootObject.get();
}
// Without a shoot object this gives 1 and GetSOMaxAngle gives 0, the same pair ShootObject reports
// for types that are not lobbed.
float Unit::GetSOMaxRange() const {
    ShootObject* so = GetShootObject();
    return so != nullptr ? so->GetMaxShootRange() : 1.0f;
}
float Unit::GetSOMaxAngle() const {
    ShootObject* so = GetShootObject();
    return so != nullptr ? so->GetMaxShootAngle() : 0.0f;
}
engine::GameObject* Unit::GetEffectObject() const {
    return ActiveStat().effectObject.get();
}
std::vector<int> Unit::GetResourceGain() const {
    return ActiveStat().rscGain;
}
const game::Buff& Unit::GetBuff() const {
    return ActiveStat().buff;
}
// Falls back to the unit's own transform, so a unit without a target point can still be aimed at.
engine::Transform* Unit::GetTargetT() const {
    engine::Transform* point = targetPoint.get();
    return point != nullptr ? point : transform();
}
engine::Vector3 Unit::GetTextOverlayPos() const {
    return GetTargetT()->position() + engine::Vector3(0, 0.05f, 0);
}

// From here on the GetPerk functions give the bare perk bonus, apart from the unit's own figures
// and buffs; it is 0 for a unit that is not a tower.
float Unit::GetPerkMulHP() const {
    return TowerBonus(&PerkManager::GetTowerHP);
}
float Unit::GetPerkMulHPRegen() const {
    return TowerBonus(&PerkManager::GetTowerHPRegen);
}
float Unit::GetPerkMulHPStagger() const {
    return TowerBonus(&PerkManager::GetTowerHPStagger);
}
float Unit::GetPerkMulShield() const {
    return TowerBonus(&PerkManager::GetTowerShield);
}
float Unit::GetPerkMulShieldRegen() const {
    return TowerBonus(&PerkManager::GetTowerShieldRegen);
}
float Unit::GetPerkMulShieldStagger() const {
    return TowerBonus(&PerkManager::GetTowerShieldStagger);
}
float Unit::GetPerkMulDamage() const {
    return TowerBonus(&PerkManager::GetTowerDamage);
}
float Unit::GetPerkMulCooldown() const {
    return TowerBonus(&PerkManager::GetTowerCD);
}
float Unit::GetPerkMulRange() const {
    return TowerBonus(&PerkManager::GetTowerRange);
}
float Unit::GetPerkMulAOERadius() const {
    return TowerBonus(&PerkManager::GetTowerAOERadius);
}
float Unit::GetPerkModHit() const {
    return TowerBonus(&PerkManager::GetTowerHit);
}
float Unit::GetPerkModDodge() const {
    return TowerBonus(&PerkManager::GetTowerDodge);
}
float Unit::GetPerkModCritChance() const {
    return TowerBonus(&PerkManager::GetTowerCritChance);
}
float Unit::GetPerkModCritMul() const {
    return TowerBonus(&PerkManager::GetTowerCritMultiplier);
}
float Unit::GetPerkModShieldBreak() const {
    return TowerBonus(&PerkManager::GetTowerShieldBreakMultiplier);
}
float Unit::GetPerkModShieldPierce() const {
    return TowerBonus(&PerkManager::GetTowerShieldPierceMultiplier);
}

// Steps through the values 0 to 4 and wraps at the ends: 4 with a step of 1 gives 0, and 0 with a
// step of -1 gives 4. A larger step past an end also stops at the opposite end: 3 with a step of 4
// gives 0.
void Unit::IterateTargetPriority(int step) {
    int value = static_cast<int>(targetPriority) + step;
    if (value < 0) {
        value = 4;
    } else if (value > 4) {
        value = 0;
    }
    targetPriority = static_cast<_TargetPriority>(value);
}

void Unit::ChangeScanAngle(int angle) {
    dirScanAngle = static_cast<float>(angle);
    // Worked out from the unit's rotation at this moment, so it does not follow if the unit turns
    // later.
    dirScanRot = transform()->rotation() * engine::Quaternion::Euler(0, dirScanAngle, 0);
    // The turret is turned to the scan direction only while there is no target; otherwise it stays
    // as aiming left it.
    if (engine::Transform* turret = turretObject.get(); turret != nullptr && !target) {
        turret->SetLocalRotation(engine::Quaternion::Euler(0, dirScanAngle, 0));
    }
}

// ====================================================== damage and effects

void Unit::ApplyEffect(const AttackInstance& attack) {
    // A shot or splash may land after the unit's end. Letting it through would take damage off and
    // run Destroyed a second time.
    if (destroyed || attack.missed) {
        return;
    }
    // The attack brings its damage already split, so nothing spills over from the shield to HP
    // here.
    shield -= attack.damageShield;
    HP -= attack.damageHP;
    TextOverlay(GetTextOverlayPos(), engine::Format::F0(attack.damage), engine::Color(1, 1, 1, 1),
                1);
    PlayAnimHit();
    Rampart::OnUnitDamaged(this);
    // Each hit that lands restarts both waits in full, whichever of the two pools it struck.
    currentHPStagger = GetHPStaggerDuration();
    currentShieldStagger = GetShieldStaggerDuration();
    // Death leaves before the status effects, because the object has been handed to the pool and
    // must not start new routines.
    if (attack.destroy || HP <= 0) {
        Destroyed(0);
        return;
    }
    if (attack.breakShield) {
        // The maximum goes to 0 along with the current value, or FixedUpdate would grow the shield
        // back.
        defaultShield = 0;
        shield = 0;
    }
    if (attack.stunned) {
        ApplyStun(attack.stun.duration);
    }
    if (attack.slowed) {
        ApplySlow(attack.slow);
    }
    if (attack.dotted) {
        ApplyDot(attack.dot);
    }
}

// Takes raw damage straight from HP, past the shield and without an attack record.
void Unit::ApplyDamage(float amount) {
    DamageHP(amount);
    if (HP <= 0) {
        Destroyed(0);
    }
}

// Leaves the death test to its callers, because DotRoutine also has to stop itself after a kill.
// HP may be below 0 on return.
void Unit::DamageHP(float amount) {
    HP -= amount;
    TextOverlay(GetTextOverlayPos(), engine::Format::F0(amount), engine::Color(1, 1, 1, 1), 1);
    Rampart::OnUnitDamaged(this);
    PlayAnimHit();
    // Raw damage uses the staggers as authored, without tower bonuses.
    currentHPStagger = HPStaggerDuration;
    currentShieldStagger = shieldStaggerDuration;
}

// The text shows the amount asked for even if the cap cuts it: 30 on a unit at 90 of 100 shows 30
// but adds 10.
void Unit::RestoreHP(float amount) {
    TextOverlay(GetTextOverlayPos(), engine::Format::F0(amount), engine::Color(0, 1, 0.4f, 1), 1);
    HP = std::clamp(HP + amount, 0.0f, GetFullHP());
}

void Unit::ApplyStun(float duration) {
    // A new stun replaces what remained, shorter or not.
    stunDuration = duration;
    // A running StunRoutine picks up the new duration by itself. A second one would count the same
    // field down too, and the stun would end early.
    if (!stunned && gameObject()->activeInHierarchy()) {
        StartRoutine(StunRoutine());
    }
}

engine::Routine Unit::StunRoutine() {
    stunned = true;
    while (stunDuration > 0) {
        co_await engine::NextFrame();
        stunDuration -= engine::Time::deltaTime();
    }
    stunned = false;
}

void Unit::ApplySlow(game::Slow slow) {
    // The routine that adds a slow is also the one that takes it off again, so an inactive unit
    // gets none.
    if (gameObject()->activeInHierarchy()) {
        StartRoutine(SlowRoutine(slow));
    }
}

// Each slow has its own routine and its own list entry, so several can overlap, each ending after
// its own duration.
engine::Routine Unit::SlowRoutine(game::Slow slow) {
    slowEffectList.push_back(slow);
    RecomputeSlow();
    co_await engine::WaitSeconds(slow.duration);
    // Remove this slow's own entry: the first equal record stands for it.
    auto it = std::find_if(slowEffectList.begin(), slowEffectList.end(), [&](const game::Slow& s) {
        return s.effectID == slow.effectID && s.duration == slow.duration &&
               s.slowMultiplier == slow.slowMultiplier;
    });
    // The entry may be gone already if ResetSlow emptied the list during the wait.
    if (it != slowEffectList.end()) {
        slowEffectList.erase(it);
    }
    RecomputeSlow();
}

// A smaller multiplier is a stronger slow, and the strongest counts: 0.7 and 0.4 give 0.4. If the
// 0.4 ends first, the result stays at 0.4 until the list is empty and it returns to 1.
void Unit::RecomputeSlow() {
    if (slowEffectList.empty()) {
        slowMultiplier = 1;
        return;
    }
    // The multiplier only falls while any slow remains.
    for (const game::Slow& slow : slowEffectList) {
        slowMultiplier = std::min(slowMultiplier, slow.slowMultiplier);
    }
    slowMultiplier = std::max(slowMultiplier, 0.0f);
}

void Unit::ResetSlow() {
    // Emptied, not replaced: a pooled unit keeps the room for its next life.
    slowEffectList.clear();
    slowMultiplier = 1;
}

void Unit::ApplyDot(Dot dot) {
    if (gameObject()->activeInHierarchy()) {
        StartRoutine(DotRoutine(dot));
    }
}

engine::Routine Unit::DotRoutine(Dot dot) {
    // Only whole intervals tick: a duration of 5 with an interval of 2 gives two ticks, after 2
    // and 4 seconds. An interval of 0 or less gives none and avoids the division.
    int ticks = dot.interval > 0 ? static_cast<int>(std::floor(dot.duration / dot.interval)) : 0;
    for (int i = 0; i < ticks; ++i) {
        co_await engine::WaitSeconds(dot.interval);
        // Something else may have ended the unit during the wait; another tick would run Destroyed
        // again.
        if (destroyed) {
            co_return;
        }
        DamageHP(dot.value);
        if (HP <= 0) {
            Destroyed(0);
            co_return;
        }
    }
}

// The order matters. The flag goes first so that ApplyEffect turns away further attacks, the
// effect and the withdrawal of buffs need the unit still in place, and the pool gets it last. With
// a positive delay the object stays in the scene for that time, already marked as destroyed.
void Unit::Destroyed(float delay) {
    destroyed = true;
    ObjectPoolManager::SpawnEffect(destroyedEffObj.get(), GetTargetT()->position(),
                                   transform()->rotation(), autoDestroyEff, destroyEffDuration);
    if (supportRoutineRunning) {
        UnbuffAll();
    }
    if (delay > 0) {
        ObjectPoolManager::Unspawn(gameObject(), delay);
    } else {
        ObjectPoolManager::Unspawn(gameObject());
    }
}

// ===================================================================== buffs

void Unit::Buff(const game::Buff& buff) {
    // activeBuffKeys_ and activeBuffList run in step: the key at an index belongs to the buff at
    // the same index, so both must change together. A buff given twice is held once, and a single
    // UnBuff removes it.
    const std::uint64_t key = buff.identity.value();
    if (std::find(activeBuffKeys_.begin(), activeBuffKeys_.end(), key) == activeBuffKeys_.end()) {
        activeBuffKeys_.push_back(key);
        activeBuffList.push_back(buff);
    }
    UpdateBuffStat();
}

void Unit::UnBuff(const game::Buff& buff) {
    auto it = std::find(activeBuffKeys_.begin(), activeBuffKeys_.end(), buff.identity.value());
    if (it != activeBuffKeys_.end()) {
        // The key's index locates the buff, so the buff goes first; erasing the key would
        // invalidate the iterator used here.
        activeBuffList.erase(activeBuffList.begin() + (it - activeBuffKeys_.begin()));
        activeBuffKeys_.erase(it);
    }
    UpdateBuffStat();
}

// UnBuff searches by identity, and the identity comes from the stat active now. Call this before
// currentActiveStat moves to a stat with a different buff, or the old one would stay on the other
// units.
void Unit::UnbuffAll() {
    const game::Buff& buff = GetBuff();
    for (const engine::Ref<Unit>& ref : buffedUnit) {
        if (Unit* unit = ref.get()) {
            unit->UnBuff(buff);
        }
    }
    buffedUnit.clear();
}

void Unit::ResetBuff() {
    // Emptied, not replaced: a pooled unit keeps the room for its next life.
    activeBuffList.clear();
    activeBuffKeys_.clear();
    UpdateBuffStat();
}

void Unit::UpdateBuffStat() {
    // Rebuilt from 0 at each change, so removing a buff needs no undoing. Of each kind only the
    // strongest counts: 0.2 and 0.3 give 0.3, and a negative value has no effect.
    damageBuffMul = cooldownBuffMul = rangeBuffMul = 0;
    criticalBuffMod = hitBuffMod = dodgeBuffMod = regenHPBuff = 0;
    for (const game::Buff& buff : activeBuffList) {
        damageBuffMul = std::max(damageBuffMul, buff.damageBuff);
        cooldownBuffMul = std::max(cooldownBuffMul, buff.cooldownBuff);
        // A support unit's own range is what it buffs others in: it is not
        // widened by buffs it receives.
        if (!supportRoutineRunning) {
            rangeBuffMul = std::max(rangeBuffMul, buff.rangeBuff);
        }
        criticalBuffMod = std::max(criticalBuffMod, buff.criticalBuff);
        hitBuffMod = std::max(hitBuffMod, buff.hitBuff);
        dodgeBuffMod = std::max(dodgeBuffMod, buff.dodgeBuff);
        regenHPBuff = std::max(regenHPBuff, buff.regenHP);
    }
}

// Ability bonuses add up, unlike buffs: two of 0.2 give 0.4 while both run.
void Unit::ABBuffDamage(float value, float duration) {
    StartRoutine(ABBuffRoutine(&Unit::dmgABMul, value, duration));
}
void Unit::ABBuffRange(float value, float duration) {
    StartRoutine(ABBuffRoutine(&Unit::rangeABMul, value, duration));
}
void Unit::ABBuffCooldown(float value, float duration) {
    StartRoutine(ABBuffRoutine(&Unit::cdABMul, value, duration));
}

// The member pointer lets one routine serve damage, range and cooldown. It subtracts what it added
// instead of restoring an old value, so overlapping bonuses may end in any order.
engine::Routine Unit::ABBuffRoutine(float Unit::*field, float value, float duration) {
    this->*field += value;
    co_await engine::WaitSeconds(duration);
    this->*field -= value;
}

// ================================================================= animation

void Unit::SetUnitAnimation(UnitAnimation* animation) {
    uAnimation = animation;
}

// A unit without an animation is allowed: the Play functions then do nothing, and those that
// return a value give 0.
void Unit::PlayAnimMove(float speed) {
    if (UnitAnimation* a = uAnimation.get()) {
        a->PlayMove(speed);
    }
}
void Unit::PlayAnimSpawn() {
    if (UnitAnimation* a = uAnimation.get()) {
        a->PlaySpawn();
    }
}
void Unit::PlayAnimHit() {
    if (UnitAnimation* a = uAnimation.get()) {
        a->PlayHit();
    }
}
// Without an animation the result is 0, which Destroyed, if given it as a delay, takes to mean at
// once.
float Unit::PlayAnimDestroyed() {
    UnitAnimation* a = uAnimation.get();
    return a != nullptr ? a->PlayDestroyed() : 0.0f;
}
float Unit::PlayAnimDestination() {
    UnitAnimation* a = uAnimation.get();
    return a != nullptr ? a->PlayDestination() : 0.0f;
}
void Unit::PlayAnimConstruct() {
    if (UnitAnimation* a = uAnimation.get()) {
        a->PlayConstruct();
    }
}
void Unit::PlayAnimDeconstruct() {
    if (UnitAnimation* a = uAnimation.get()) {
        a->PlayDeconstruct();
    }
}
float Unit::PlayAnimAttack() {
    UnitAnimation* a = uAnimation.get();
    return a != nullptr ? a->PlayAttack() : 0.0f;
}

}  // namespace game
