#pragma once

// The ability system's battle manager as the rest of the battle sees it.
// Without a live manager energy gains go nowhere. The manager's abilities,
// energy pool and target selection are not built yet: until they are, a live
// manager only keeps the energy it is given.

#include "platform/scene/GameObject.h"

namespace game {

class AbilityManager : public engine::Behaviour {
    ENGINE_COMPONENT(AbilityManager)
  public:
    static inline engine::Ref<AbilityManager> instance;

    float energy = 0;

    void Awake() override;

    static void GainEnergy(int value);
    // 0 without a manager.
    static float GetEnergy();
    // Whether an ability waits for the player to pick its target. Abilities
    // cannot be armed yet, so no manager ever waits: false.
    static bool IsSelectingTarget();
};

}  // namespace game
