#pragma once

// The build and selection markers as the battle core sees them: the placement
// and drag code tell it what to show. Without a control in the scene every
// call does nothing. The markers themselves (clones, colours, range discs)
// are not built yet: until they are, a live control only keeps the state the
// other code reads back (the drag phase, the tower shown).

#include "battle/BuildInfo.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/GameObject.h"

namespace game {

class UnitTower;

class IndicatorControl : public engine::Behaviour {
    ENGINE_COMPONENT(IndicatorControl)
  public:
    static inline engine::Ref<IndicatorControl> instance;

    engine::Ref<UnitTower> currentTower;
    bool inDragNDropPhase = false;

    // Called by the battle control on its creation.
    void Init();

    static void SetBuildTileIndicator(const BuildInfo& info);
    static void ClearBuildTileIndicator();
    static void SetIndicatorCursor(const engine::Vector3& point,
                                   const engine::Quaternion& rotation);
    static void ClearIndicatorCursor();
    static void SetDragNDropPhase(bool flag);
    static bool InDragNDropPhase();
    static void ShowTowerRangeIndicator(UnitTower* tower);
    static void ClearRangeIndicator();
    static void TowerScanAngleChanged(UnitTower* tower);
    static void TowerRemoved(UnitTower* tower);
};

}  // namespace game
