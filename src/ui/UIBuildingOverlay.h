#pragma once

// Progress bars over towers being built or upgraded.

#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/GameObject.h"

namespace engine::ui {
class Slider;
}

namespace game {

class UnitTower;

class UIBuildingOverlay : public engine::Behaviour {
    ENGINE_COMPONENT(UIBuildingOverlay)
  public:
    static inline engine::Ref<UIBuildingOverlay> instance;
    static constexpr int kPoolSize = 20;

    // The scene gives the first slider; the others are its clones.
    std::vector<engine::Ref<engine::ui::Slider>> buildingBarList;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnTowerConstructing(UnitTower* tower);

  private:
    engine::ui::Slider* FreeBar();
    engine::Routine BarRoutine(engine::Ref<UnitTower> tower, engine::Ref<engine::ui::Slider> bar);
    std::vector<engine::Subscription> subscriptions;
};

}  // namespace game
