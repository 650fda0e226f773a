#pragma once

// The build menu: one button per tower kind the campaign has opened, shown
// for a tapped build point (a row, or a circle about the point), with a
// tooltip of the tower's name, description and cost, a preview of the tower in
// touch mode and the cancel button of drag-and-drop building. Before the
// buttons are made, the permanent upgrades are written into the tower
// database, so every tower of the battle carries them.

#include <optional>
#include <string>
#include <vector>

#include "battle/BuildInfo.h"
#include "combat/UnitStat.h"
#include "platform/core/Event.h"
#include "platform/runtime/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"
#include "shell/TowerUpgrades.h"
#include "ui/UIObject.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class CanvasGroup;
class HorizontalLayoutGroup;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class UnitTower;

class UIBuildButton : public engine::Behaviour {
    ENGINE_COMPONENT(UIBuildButton)
  public:
    static inline engine::Ref<UIBuildButton> instance;

    // Scene content: the first button (the others are its clones), the first
    // cost item of the tooltip, and the pieces below.
    std::vector<UIButton> buttonList;
    std::vector<UIObject> tooltipRscItemList;
    engine::Ref<engine::ui::HorizontalLayoutGroup> layoutGroup;
    engine::Ref<engine::GameObject> butCancelObj;
    engine::Ref<engine::GameObject> tooltipObj;
    engine::Ref<engine::ui::Text> lbTooltipName;
    engine::Ref<engine::ui::Text> lbTooltipDesp;

    // Run time.
    std::vector<UIButton> activeButtonList;
    engine::Ref<engine::ui::CanvasGroup> butCancelCanvasG;
    engine::Ref<engine::ui::CanvasGroup> tooltipCanvasG;
    std::optional<BuildInfo> buildInfo;
    // Tower kinds at the end of the build list that the campaign has not opened.
    int numUnlock = 0;
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::ui::RectTransform> rectT;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    std::vector<engine::Ref<UnitTower>> TowerDbList;
    // Stat entry 0 of each template as the upgrades left it.
    std::vector<UnitStat> TowerStats;
    // The 34 upgrade levels, by the save-store keys (content files and the
    // field dump name each one, "GunJetRange" ...).
    TowerUpgradeLevels upgradeLevels{};
    // The button a first tap armed in touch mode; -1 for none.
    int currentButtonID = -1;
    engine::Ref<engine::Transform> piePosDummyT;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    int& UpgradeLevel(std::string_view key);

    static void Show(const BuildInfo* info);
    static void Hide();
    static void OnTowerButton(engine::GameObject* butObj, int pointerID = -1);
    static void OnHoverButton(engine::GameObject* butObj);
    static void OnExitButton(engine::GameObject* butObj);
    static void OnCancelBuildButton();
    // The number of the last unlocked campaign level ("Level 8" → 8), -1 when
    // the name carries none.
    static int CheckLevelComplete();
    // Tower kinds locked at the end of the list for that number.
    static int LockedKindsFor(int lastUnlockedLevel);

    // The circle positions of the build menu for n buttons about the anchor
    // (canvas units from the lower-left corner).
    static std::vector<engine::Vector2> PiePositions(engine::Vector2 anchor, int count);

  private:
    void OnNewBuildableTower(UnitTower* tower);
    void OnDragNDrop(bool flag);
    void SetupButton(UIButton& button, UnitTower* tower);
    void UpdateActiveBuildButtonList();
    void UpdatePieMenu();
    void ShowTooltip(UnitTower* tower);
    void HideTooltip();
    void ClearArmedButton();
    int IndexOf(const engine::GameObject* butObj) const;
    void PlaceCancelLast();
    void StartFade(engine::ui::CanvasGroup* group, float to, bool parkAfter);

    engine::Subscription newTowerSub_;
    engine::Subscription dragSub_;
    engine::RoutineId fadeId_ = 0;
    // The scene's first button, kept as the source of the clones a perk adds.
    UIButton buttonTemplate_;
};

}  // namespace game
