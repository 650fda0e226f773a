#pragma once

// The build and selection markers: the hover cursor over build platforms, the
// build-tile marker coloured by whether a tower may stand there (the same
// object marks the selected tower), and the range disc or field-of-view cone
// of the selected tower. The templates are replaced by clones under the
// control at start-up; a template left unset is a marker never shown, and
// without a control in the scene every call does nothing. The route preview
// follows the hovered tile (or the dragged tower's tile) on walkable platforms.

#include "battle/BuildInfo.h"
#include "platform/core/Event.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/GameObject.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class PlatformTD;
class RoutePreview;
class UnitTower;

class IndicatorControl : public engine::Behaviour {
    ENGINE_COMPONENT(IndicatorControl)
  public:
    static inline engine::Ref<IndicatorControl> instance;

    // Templates, replaced by their clones in Init.
    engine::Ref<engine::Transform> indicatorSelected;
    engine::Ref<engine::Transform> indicatorCursor;
    engine::Ref<engine::Transform> rangeIndicator;  // a flat disc of unit diameter
    engine::Ref<engine::Transform> rangeIndicatorCone;
    // Unset: a route preview already in the scene, else the shipped one.
    engine::Ref<engine::Transform> routePreview;

    // Run time.
    engine::Ref<engine::MeshRenderer> indicatorSelectedRenderer;
    // The marker's child named "Refused": the shape shown with the red.
    engine::Ref<engine::GameObject> indicatorRefusedObj;
    engine::Ref<RoutePreview> preview;
    engine::Ref<engine::GameObject> indicatorSelectedObj;
    engine::Ref<engine::GameObject> indicatorCursorObj;
    engine::Ref<engine::GameObject> rangeIndicatorObj;
    engine::Ref<engine::GameObject> rangeIndicatorConeObj;
    engine::Ref<UnitTower> currentTower;
    engine::Ref<engine::Transform> thisT;
    bool inDragNDropPhase = false;

    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Called by the battle control on its creation.
    void Init();

    // cutsRoutes: whether the tower meant for the tile stops creeps (a mine
    // does not), for the route preview during a drag.
    static void SetBuildTileIndicator(const BuildInfo& info, bool cutsRoutes = true);
    static void ClearBuildTileIndicator();
    static void SetIndicatorCursor(const engine::Vector3& point,
                                   const engine::Quaternion& rotation);
    static void ClearIndicatorCursor();
    // The pointer rests on a free tile of the platform, or on none; the
    // route preview follows it outside a drag.
    static void HoverTile(PlatformTD* platform, const engine::Vector3& tile);
    static void HoverNoTile();
    static void ClearRoutePreview();
    static void SetDragNDropPhase(bool flag);
    static bool InDragNDropPhase();
    static void ShowTowerRangeIndicator(UnitTower* tower);
    static void ClearRangeIndicator();
    static void TowerScanAngleChanged(UnitTower* tower);
    static void TowerRemoved(UnitTower* tower);

  private:
    // The clone of a marker template under this control, named when a name is given.
    engine::Transform* CloneUnderControl(engine::Transform* source, const char* name);
    void InitRoutePreview();
    void PreviewDraggedTile(const BuildInfo& info, bool cutsRoutes);

    // Kept from the hub: the pointer belongs to the weapon in first-person mode.
    bool fpsModeOn_ = false;
    engine::Subscription fpsModeSubscription_;
};

}  // namespace game
