#pragma once

// The common base of every combatant: hit points and shields with their
// regeneration and stagger, per-level stat blocks and the effective-stat
// getters (buffs, ability buffs and tower perk bonuses folded in), status
// effects, damage and death, and the targeting, aiming, attack and support
// cycles that towers and creeps start when their life begins.
//
// Sections of Unit.cpp: life and stats; damage and effects; buffs; animation.
// UnitCombat.cpp: aiming, target scan, attack cycle, support cycle.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "combat/UnitStat.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene/GameObject.h"

namespace game {

class AttackInstance;
class ShootObject;
class UnitAnimation;

enum class _TargetPriority { Nearest = 0, Weakest = 1, Toughest = 2, First = 3, Random = 4 };

class Unit : public engine::Behaviour {
    ENGINE_COMPONENT(Unit)
  public:
    // ---- editor fields ----
    int scaffoldID = -1;
    int instanceID = -1;
    std::string unitName = "unit";
    std::string iconSprite;
    bool useCustomDesp = false;
    std::string desp;
    bool isCreep = false;
    bool isTower = false;

    float defaultHP = 10;
    float HP = 10;
    float HPRegenRate = 0;
    float HPStaggerDuration = 10;
    float currentHPStagger = 0;
    float defaultShield = 0;
    float shield = 0;
    float shieldRegenRate = 1;
    float shieldStaggerDuration = 1;
    float currentShieldStagger = 0;

    int damageType = 0;
    int armorType = 0;
    float dodgeChance = 0;
    bool immuneToCrit = false;
    bool immuneToSlow = false;
    bool immuneToStun = false;

    engine::Ref<engine::Transform> targetPoint;
    float hitThreshold = 0.25f;

    std::vector<UnitStat> stats;
    int currentActiveStat = 0;
    engine::Ref<ShootObject> localShootObject;

    _TargetPriority targetPriority = _TargetPriority::Random;
    engine::Ref<engine::Transform> turretObject;
    engine::Ref<engine::Transform> barrelObject;
    std::vector<engine::Ref<engine::Transform>> shootPoints;
    bool rotateTurretAimInXAxis = true;
    float delayBetweenShootPoint = 0;
    float turretRotateSpeed = 25;
    float aimTolerance = 5;
    bool targetInLOS = false;

    bool directionalTargeting = false;
    float dirScanAngle = 0;
    float dirScanFOV = 60;
    engine::Quaternion dirScanRot = engine::Quaternion::identity();
    engine::LayerMask maskTarget = engine::LayerMask::Nothing();
    engine::Ref<engine::Transform> scanDirT;

    engine::Ref<engine::GameObject> destroyedEffObj;
    bool autoDestroyEff = true;
    float destroyEffDuration = 1;

    // ---- run time ----
    engine::Ref<Unit> target;
    bool destroyed = false;
    bool stunned = false;
    float stunDuration = 0;
    float slowMultiplier = 1;
    std::vector<Slow> slowEffectList;
    bool turretOnCooldown = false;
    std::vector<engine::Ref<Unit>> buffedUnit;
    bool supportRoutineRunning = false;
    std::vector<game::Buff> activeBuffList;
    float damageBuffMul = 0;
    float cooldownBuffMul = 0;
    float rangeBuffMul = 0;
    float criticalBuffMod = 0;
    float hitBuffMod = 0;
    float dodgeBuffMod = 0;
    float regenHPBuff = 0;
    float dmgABMul = 0;
    float rangeABMul = 0;
    float cdABMul = 0;
    engine::Ref<UnitAnimation> uAnimation;

    void Fields(engine::FieldVisitor& v) override;

    // ---- lifecycle (subclasses extend and call these) ----
    void Awake() override;
    void FixedUpdate() override;

    // ---- virtual operations of the subclasses ----
    virtual void IterateTargetPriority(int step = 1);
    virtual void ChangeScanAngle(int angle);
    // Death: subclasses add their rewards and events, then call this.
    virtual void Destroyed(float delay = 0);
    virtual float GetDistFromDestination() { return 0; }
    virtual bool IsInConstruction() { return false; }

    // ---- life ----
    void Init();
    void ApplyEffect(const AttackInstance& attack);
    void ApplyDamage(float amount);
    void DamageHP(float amount);
    void RestoreHP(float amount);
    void ApplyStun(float duration);
    void ApplySlow(Slow slow);
    void ApplyDot(Dot dot);
    void Buff(const game::Buff& buff);
    void UnBuff(const game::Buff& buff);
    void UnbuffAll();
    void ResetBuff();
    void ResetSlow();
    void ABBuffDamage(float value, float duration);
    void ABBuffRange(float value, float duration);
    void ABBuffCooldown(float value, float duration);
    void SetUnitAnimation(UnitAnimation* animation);

    // ---- cycles, started by the subclass when a life begins ----
    engine::Routine ScanForTargetRoutine();
    engine::Routine TurretRoutine();
    engine::Routine SupportRoutine();
    void ScanForTarget();
    // The active stat block's effect, at the unit, when the block has one.
    void SpawnEffectObject();

    // ---- effective stats ----
    const UnitStat& ActiveStat() const;
    float GetFullHP() const;
    float GetFullShield() const;
    float GetHPRegenRate() const;
    float GetShieldRegenRate() const;
    float GetHPStaggerDuration() const;
    float GetShieldStaggerDuration() const;
    float GetDamageMin() const;
    float GetDamageMax() const;
    float GetCooldown() const;
    float GetRange() const;
    float GetRangeMin() const;
    float GetAOERadius() const;
    float GetHit() const;
    float GetDodge() const;
    float GetCritChance() const;
    float GetCritMultiplier() const;
    float GetShieldBreak() const;
    float GetShieldPierce() const;
    bool DamageShieldOnly() const;
    Stun GetStun() const;
    game::Slow GetSlow() const;
    Dot GetDot() const;
    InstantKill GetInstantKill() const;
    ShootObject* GetShootObject() const;
    float GetSOMaxRange() const;
    float GetSOMaxAngle() const;
    int GetShootPointCount() const { return static_cast<int>(shootPoints.size()); }
    engine::GameObject* GetEffectObject() const;
    std::vector<int> GetResourceGain() const;
    const game::Buff& GetBuff() const;
    const UnitStat& GetBaseStats() const;
    engine::Transform* GetTargetT() const;
    engine::Vector3 GetTextOverlayPos() const;
    std::string GetDespGeneral() const { return desp; }

    // The raw tower bonuses of the perk system (0 for creeps), for the screen.
    float GetPerkMulHP() const;
    float GetPerkMulHPRegen() const;
    float GetPerkMulHPStagger() const;
    float GetPerkMulShield() const;
    float GetPerkMulShieldRegen() const;
    float GetPerkMulShieldStagger() const;
    float GetPerkMulDamage() const;
    float GetPerkMulCooldown() const;
    float GetPerkMulRange() const;
    float GetPerkMulAOERadius() const;
    float GetPerkModHit() const;
    float GetPerkModDodge() const;
    float GetPerkModCritChance() const;
    float GetPerkModCritMul() const;
    float GetPerkModShieldBreak() const;
    float GetPerkModShieldPierce() const;

    // ---- animation forwards (nothing, and 0, without a UnitAnimation) ----
    void PlayAnimMove(float speed);
    void PlayAnimSpawn();
    void PlayAnimHit();
    float PlayAnimDestroyed();
    float PlayAnimDestination();
    void PlayAnimConstruct();
    void PlayAnimDeconstruct();
    float PlayAnimAttack();

  protected:
    void UpdateBuffStat();
    void AimTurret(float dt);

  private:
    // Not destroyed, not stunned and not under construction.
    bool CanAct();
    engine::Routine StunRoutine();
    engine::Routine SlowRoutine(game::Slow slow);
    engine::Routine DotRoutine(Dot dot);
    engine::Routine ABBuffRoutine(float Unit::*field, float value, float duration);
    engine::Routine SupportEffectRoutine();
    void RecomputeSlow();
    Unit* ChooseTarget(const std::vector<Unit*>& candidates) const;
    void RepairShootPoints();
    // Tower bonus of one kind from the perk system; 0 for creeps.
    float TowerBonus(float (*query)(int)) const;

    // Identity of each active buff (the record it was given from), kept beside
    // activeBuffList.
    std::vector<std::uint64_t> activeBuffKeys_;
    // The support cycle's working lists, kept between its rounds so that a
    // running support unit allocates nothing; they hold no state between rounds.
    std::vector<Unit*> supportInRange_;
    std::vector<engine::Ref<Unit>> supportKept_;
};

}  // namespace game

ENGINE_ENUM(game::_TargetPriority, {"Nearest", 0}, {"Weakest", 1}, {"Toughest", 2}, {"First", 3},
            {"Random", 4})
