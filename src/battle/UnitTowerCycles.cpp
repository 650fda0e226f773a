// What each kind of tower does once built: the area pulse, the resource
// gain and the mine's blast. The turret and support cycles are the unit's own
// (UnitCombat.cpp); InitTower starts the one the kind calls for.

#include <vector>

#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "battle/UnitTower.h"
#include "combat/AttackInstance.h"
#include "combat/PerkManager.h"
#include "platform/physics/Physics.h"

namespace game {

void UnitTower::HitUnitsInRange(float range, engine::LayerMask mask) {
    // Held by reference: a unit that dies from its hit leaves for the pool,
    // and the next target is looked at afresh.
    std::vector<engine::Ref<Unit>>& targets = pulseTargets_;
    targets.clear();
    Rampart::GetUnitInRange(transform()->position(), range, 0, mask, pulseInRange_);
    for (Unit* unit : pulseInRange_) {
        targets.emplace_back(unit);
    }
    for (const engine::Ref<Unit>& ref : targets) {
        if (Unit* unit = ref.get()) {
            // Each target gets its own rolls.
            AttackInstance attack(this, unit);
            attack.Process();
            unit->ApplyEffect(attack);
        }
    }
}

engine::Routine UnitTower::AOERoutine() {
    co_await engine::WaitSeconds(GetCooldown());
    while (true) {
        if (stunned || IsInConstruction()) {
            co_await engine::NextFrame();
            continue;
        }
        HitUnitsInRange(GetRange(), maskTarget);
        // The pulse shows whether or not it hit anything.
        SpawnEffectObject();
        co_await engine::WaitSeconds(GetCooldown());
    }
}

engine::Routine UnitTower::ResourceRoutine() {
    co_await engine::WaitSeconds(GetCooldown());
    while (true) {
        if (stunned || IsInConstruction()) {
            co_await engine::NextFrame();
            continue;
        }
        SpawnEffectObject();
        // The gain is scaled on a copy: the stat block's own list never grows.
        std::vector<int> gain = ActiveStat().rscGain;
        ResourceManager::GainResource(gain, PerkManager::GetRscTowerGain(), true);
        co_await engine::WaitSeconds(GetCooldown());
    }
}

engine::Routine UnitTower::MineRoutine() {
    // Ground creeps only, whatever the target mode: flying creeps pass over.
    const engine::LayerMask mask = engine::LayerMask::Of({Rampart::GetLayerCreep()});
    while (true) {
        if (!destroyed && !IsInConstruction() &&
            engine::Physics::CheckSphere(transform()->position(), GetRange(), mask)) {
            // The trigger radius is the range; the blast radius is separate,
            // and a blast of radius 0 hurts nothing.
            const float blast = GetAOERadius();
            if (blast > 0) {
                HitUnitsInRange(blast, mask);
            }
            SpawnEffectObject();
            Destroyed(0);
            co_return;
        }
        co_await engine::WaitSeconds(0.1);
    }
}

}  // namespace game
