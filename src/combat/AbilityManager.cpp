/*
 * Static calls reach one shared manager, claimed in Awake while none is held, so energy gained
 * anywhere lands in a single pool.
 */
#include "combat/AbilityManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(AbilityManager)

void AbilityManager::Awake() {
    if (!instance) {
        instance = this;
    }
}

void AbilityManager::GainEnergy(int value) {
    if (AbilityManager* manager = instance.get()) {
        manager->energy += static_cast<float>(value);
    }
}

float AbilityManager::GetEnergy() {
    return instance ? instance->energy : 0.0f;
}

bool AbilityManager::IsSelectingTarget() {
    return false;
}

}  // namespace game
