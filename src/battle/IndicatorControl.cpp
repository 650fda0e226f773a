#include "battle/IndicatorControl.h"

// Scaffold: bodies land with the component.
namespace game {

ENGINE_REGISTER_COMPONENT(IndicatorControl)

void IndicatorControl::Init() {
    instance = this;
}
void IndicatorControl::SetBuildTileIndicator(const BuildInfo&) {}
void IndicatorControl::ClearBuildTileIndicator() {}
void IndicatorControl::SetIndicatorCursor(const engine::Vector3&, const engine::Quaternion&) {}
void IndicatorControl::ClearIndicatorCursor() {}
void IndicatorControl::SetDragNDropPhase(bool flag) {
    if (instance)
        instance->inDragNDropPhase = flag;
}
bool IndicatorControl::InDragNDropPhase() {
    return instance && instance->inDragNDropPhase;
}
void IndicatorControl::ShowTowerRangeIndicator(UnitTower*) {}
void IndicatorControl::ClearRangeIndicator() {}
void IndicatorControl::TowerScanAngleChanged(UnitTower*) {}
void IndicatorControl::TowerRemoved(UnitTower*) {}

}  // namespace game
