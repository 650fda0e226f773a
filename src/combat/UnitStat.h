#pragma once

// One level of a unit or weapon and the effect records its attacks carry.
// Plain records with public fields, owned by the stat block that holds them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class ShootObject;

struct Critical {
    float chance = 0;
    float dmgMultiplier = 0;

    Critical Clone() const { return *this; }
    void Fields(engine::FieldVisitor& v) {
        v.Field("chance", chance);
        v.Field("dmgMultiplier", dmgMultiplier);
    }
};

struct Stun {
    float chance = 0;
    float duration = 0;

    Stun Clone() const { return *this; }
    bool IsValid() const { return duration > 0 && chance > 0; }
    // Draws only when there is a duration to apply.
    bool IsApplicable() const;
    void Fields(engine::FieldVisitor& v) {
        v.Field("chance", chance);
        v.Field("duration", duration);
    }
};

struct Slow {
    int effectID = 0;
    float duration = 0;
    float slowMultiplier = 0;  // the speed factor while slowed

    Slow() = default;
    Slow(float multiplier, float duration) : duration(duration), slowMultiplier(multiplier) {}
    Slow Clone() const { return *this; }
    bool IsValid() const { return duration > 0 && slowMultiplier > 0; }
    void Fields(engine::FieldVisitor& v) {
        v.Field("effectID", effectID);
        v.Field("duration", duration);
        v.Field("slowMultiplier", slowMultiplier);
    }
};

struct Dot {
    int effectID = 0;
    float duration = 0;
    float interval = 0;
    float value = 0;  // damage per tick

    Dot Clone() const { return *this; }
    float GetTotalDamage() const { return interval != 0 ? duration / interval * value : 0.0f; }
    void Fields(engine::FieldVisitor& v) {
        v.Field("effectID", effectID);
        v.Field("duration", duration);
        v.Field("interval", interval);
        v.Field("value", value);
    }
};

struct InstantKill {
    float chance = 0;
    float HPThreshold = 0;  // a fraction of full hit points

    InstantKill Clone() const { return *this; }
    bool IsValid() const { return HPThreshold > 0 && chance > 0; }
    // Draws only when the threshold test passes.
    bool IsApplicable(float HP, float fullHP) const;
    void Fields(engine::FieldVisitor& v) {
        v.Field("chance", chance);
        v.Field("HPThreshold", HPThreshold);
    }
};

// Which buff record a unit was given. Every record made, a copy included, takes
// a number never used before in this process; assigning a record keeps the
// number of the one assigned to. So two identities are equal exactly when they
// belong to one record, as two addresses would be, except that a record made
// later where a freed one was is still another record.
class BuffIdentity {
  public:
    BuffIdentity() noexcept : value_(Next()) {}
    BuffIdentity(const BuffIdentity&) noexcept : value_(Next()) {}
    BuffIdentity& operator=(const BuffIdentity&) noexcept { return *this; }
    std::uint64_t value() const { return value_; }

  private:
    static std::uint64_t Next() noexcept;
    std::uint64_t value_;
};

struct Buff {
    int effectID = 0;
    float damageBuff = 0;
    float cooldownBuff = 0;
    float rangeBuff = 0;
    float criticalBuff = 0;
    float hitBuff = 0;
    float dodgeBuff = 0;
    float regenHP = 0;
    // Not content: units compare the records they are given by it.
    BuffIdentity identity;

    Buff Clone() const { return *this; }
    void Fields(engine::FieldVisitor& v) {
        v.Field("effectID", effectID);
        v.Field("damageBuff", damageBuff);
        v.Field("cooldownBuff", cooldownBuff);
        v.Field("rangeBuff", rangeBuff);
        v.Field("criticalBuff", criticalBuff);
        v.Field("hitBuff", hitBuff);
        v.Field("dodgeBuff", dodgeBuff);
        v.Field("regenHP", regenHP);
    }
};

struct UnitStat {
    float damageMin = 5;
    float damageMax = 6;
    float cooldown = 1;
    float clipSize = -1;  // -1: unlimited
    float reloadDuration = 2;
    float range = 10;
    float minRange = 0;
    float aoeRadius = 0;
    float hit = 0;
    float shieldBreak = 0;
    float shieldPierce = 0;
    bool damageShieldOnly = false;
    Critical crit;
    Stun stun;
    Slow slow;
    Dot dot;
    InstantKill instantKill;
    Buff buff;
    std::vector<int> rscGain;
    std::vector<int> cost;
    float buildDuration = 1;
    float unBuildDuration = 1;
    engine::Ref<ShootObject> shootObject;
    engine::Ref<engine::GameObject> effectObject;
    bool autoDestroyEffect = true;
    float effectDuration = 1.5f;
    bool useCustomDesp = false;
    std::string desp;

    // Every member is a value or a template reference, so a copy is deep.
    UnitStat Clone() const { return *this; }
    void Fields(engine::FieldVisitor& v);
};

}  // namespace game
