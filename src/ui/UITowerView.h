#pragma once

// The panel of a built tower: name, level, statistics and description, up to
// two upgrade buttons with their costs, selling with the refund, the scan
// direction of directional towers and the target priority. It sits on the
// side of the screen away from the tower.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/runtime/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"
#include "ui/UIObject.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class CanvasGroup;
class RectTransform;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class UnitTower;

class UITowerView : public engine::Behaviour {
    ENGINE_COMPONENT(UITowerView)
  public:
    static inline engine::Ref<UITowerView> instance;

    // Touch arming states.
    static constexpr int kNothingArmed = 0;
    static constexpr int kSellArmed = 1;
    static constexpr int kUpgradeArmed = 2;

    // Scene content.
    engine::Ref<engine::ui::RectTransform> towerPanelRectT;
    engine::Ref<engine::ui::Text> lbTowerName;
    engine::Ref<engine::ui::Text> lbTowerLevel;
    engine::Ref<engine::ui::Text> lbTowerDesp1;
    engine::Ref<engine::ui::Text> lbTowerDesp2;
    engine::Ref<engine::GameObject> butUpgradeObj1;
    engine::Ref<engine::GameObject> butUpgradeObj2;
    engine::Ref<engine::GameObject> butSellObj;
    engine::Ref<engine::GameObject> butFPSObj;
    // Steps the shown tower's target priority; its label names the priority.
    engine::Ref<engine::GameObject> butTargetPriorityObj;
    engine::Ref<engine::GameObject> directionControlObj;
    engine::Ref<engine::ui::Slider> sliderDrection;
    engine::Ref<engine::GameObject> rscPanelObj;
    std::vector<UIObject> rscItemList;  // the scene's first; clones "Rsc" + number

    // Run time.
    engine::Ref<engine::Transform> thisT;
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    int currentState = kNothingArmed;
    int currentUpgradeIndex = 0;
    engine::Ref<UnitTower> currentTower;
    float towerPanelPosX = 0;
    UIButton butUpgrade1;
    UIButton butUpgrade2;
    UIButton butSell;
    UIButton butTargetPriority;
    engine::Ref<engine::ui::CanvasGroup> butUpgrade1Canvas;
    engine::Ref<engine::ui::CanvasGroup> butUpgrade2Canvas;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Show(UnitTower* tower);
    static void Hide();
    static bool IsOn();

    static void OnUpgradeButton1(engine::GameObject* butObj = nullptr, int pointerID = -1);
    static void OnUpgradeButton2(engine::GameObject* butObj = nullptr, int pointerID = -1);
    static void OnSellButton(engine::GameObject* butObj = nullptr, int pointerID = -1);
    static void OnHoverUpgradeButton1(engine::GameObject* butObj = nullptr);
    static void OnHoverUpgradeButton2(engine::GameObject* butObj = nullptr);
    static void OnHoverSellButton(engine::GameObject* butObj = nullptr);
    static void OnExitUpgradeButton(engine::GameObject* butObj = nullptr);
    static void OnExitSellButton(engine::GameObject* butObj = nullptr);
    static void OnFPSButton();
    static void OnDirectionSlider();
    static void OnTargetPriorityButton();

    // The name of the shown priority, as its button reads it.
    static std::string TargetPriorityName(int priority);

  private:
    void UpdateDisplay();
    void OnUpgradeButton(int option);
    void OnHoverUpgradeButton(int option);
    void FillCostPanel(const std::vector<int>& amounts);
    void HideCostPanel();
    void SetArmedHighlights(bool sell, int upgradeOption);
    void UpdatePanelSide();
    void StartFade(float to, bool parkAfter);

    engine::Subscription upgradingSub_;
    engine::Subscription destroyedSub_;
    engine::Subscription soldSub_;
    engine::RoutineId fadeId_ = 0;
};

}  // namespace game
