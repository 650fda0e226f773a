#include "battle/IndicatorControl.h"

#include "battle/UnitTower.h"

namespace game {

ENGINE_REGISTER_COMPONENT(IndicatorControl)

void IndicatorControl::Init() {
    instance = this;
    ClearRangeIndicator();
}

void IndicatorControl::SetBuildTileIndicator(const BuildInfo&) {}
void IndicatorControl::ClearBuildTileIndicator() {}
void IndicatorControl::SetIndicatorCursor(const engine::Vector3&, const engine::Quaternion&) {}
void IndicatorControl::ClearIndicatorCursor() {}

void IndicatorControl::SetDragNDropPhase(bool flag) {
    if (IndicatorControl* control = instance.get()) {
        control->inDragNDropPhase = flag;
        ClearBuildTileIndicator();
    }
}

bool IndicatorControl::InDragNDropPhase() {
    return instance && instance->inDragNDropPhase;
}

void IndicatorControl::ShowTowerRangeIndicator(UnitTower* tower) {
    IndicatorControl* control = instance.get();
    if (control == nullptr) {
        return;
    }
    ClearRangeIndicator();
    // Resource towers and walls have no range to show.
    if (tower == nullptr || tower->towerType == _TowerType::Resource ||
        tower->towerType == _TowerType::Block) {
        return;
    }
    control->currentTower = tower;
}

void IndicatorControl::ClearRangeIndicator() {
    if (IndicatorControl* control = instance.get()) {
        control->currentTower = nullptr;
    }
}

void IndicatorControl::TowerScanAngleChanged(UnitTower*) {}

void IndicatorControl::TowerRemoved(UnitTower* tower) {
    IndicatorControl* control = instance.get();
    if (control != nullptr && tower != nullptr && control->currentTower.get() == tower) {
        ClearRangeIndicator();
    }
}

}  // namespace game
