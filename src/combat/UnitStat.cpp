/*
 * Rolls the chances of combat effects, numbers buff records and lists a stat block's fields for a
 * visitor. The rolls change nothing in their records; the numbering shares one process-wide
 * counter.
 */
#include "combat/UnitStat.h"

#include <atomic>

#include "combat/ShootObject.h"
#include "platform/core/Random.h"
#include "platform/scene/GameObject.h"

namespace game {

std::uint64_t BuffIdentity::Next() noexcept {
    static std::atomic<std::uint64_t> last{0};
    // fetch_add returns the old value, so the first number is 1, and threads calling at once still
    // get different ones. Relaxed order is enough because no other data is published through the
    // counter.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool Stun::IsApplicable() const {
    return duration > 0 && engine::Random::value() < chance;
}

bool InstantKill::IsApplicable(float HP, float fullHP) const {
    // With 30 of 200 points the ratio is 0.15, which passes a threshold of 0.2 and goes on to the
    // roll.
    return HP / fullHP <= HPThreshold && engine::Random::value() < chance;
}

void UnitStat::Fields(engine::FieldVisitor& v) {
    v.Field("damageMin", damageMin);
    v.Field("damageMax", damageMax);
    v.Field("cooldown", cooldown);
    v.Field("clipSize", clipSize);
    v.Field("reloadDuration", reloadDuration);
    v.Field("range", range);
    v.Field("minRange", minRange);
    v.Field("aoeRadius", aoeRadius);
    v.Field("hit", hit);
    v.Field("shieldBreak", shieldBreak);
    v.Field("shieldPierce", shieldPierce);
    v.Field("damageShieldOnly", damageShieldOnly);
    v.Field("crit", crit);
    v.Field("stun", stun);
    v.Field("slow", slow);
    v.Field("dot", dot);
    v.Field("instantKill", instantKill);
    // Buff lists its content only, so its identity number never reaches the visitor.
    v.Field("buff", buff);
    v.Field("rscGain", rscGain);
    v.Field("cost", cost);
    v.Field("buildDuration", buildDuration);
    v.Field("unBuildDuration", unBuildDuration);
    v.Field("shootObject", shootObject);
    v.Field("effectObject", effectObject);
    v.Field("autoDestroyEffect", autoDestroyEffect);
    v.Field("effectDuration", effectDuration);
    v.Field("useCustomDesp", useCustomDesp);
    v.Field("desp", desp);
}

}  // namespace game
