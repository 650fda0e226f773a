/*
 * Drives the panel for the selected tower: its texts, upgrade and sell buttons, scan direction and
 * target priority. Awake wraps the buttons and installs Show, Hide and IsOn as hooks in
 * BattlePanels; Start builds the cost items and connects the input. currentTower decides whether
 * the panel counts as on, and the fade merely follows it. In touch mode upgrading and selling take
 * two taps, tracked by currentState and currentUpgradeIndex; otherwise hovering shows the amounts
 * and a click acts at once. Rampart events reopen the panel for an upgrading tower and close it
 * when the shown tower is destroyed or sold.
 */
#include "ui/UITowerView.h"

#include <algorithm>
#include <cmath>

#include "battle/IndicatorControl.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "battle/UnitTower.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/BattlePanels.h"
#include "ui/PanelFade.h"
#include "ui/UIItemCallback.h"
#include "ui/UIMainControl.h"
#include "ui/UIMessage.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UITowerView)

namespace {

constexpr float kFadeDuration = 0.25f;
// The hidden panel is moved up by this much rather than deactivated, so its object can go on
// running routines and receiving events.
constexpr float kParkedY = 9999;

void SetHighlight(const engine::Ref<engine::ui::Image>& image, bool on) {
    if (engine::ui::Image* img = image.get()) {
        img->gameObject()->SetActive(on);
    }
}

// Moves the view's own transform and resets its x to 0 in both states. The left or right placement
// is applied to towerPanelRectT by UpdatePanelSide.
void Park(engine::Transform* t, bool parked) {
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(t)) {
        rect->SetAnchoredPosition({0, parked ? kParkedY : 0});
    } else if (t != nullptr) {
        t->SetLocalPosition({0, parked ? kParkedY : 0, 0});
    }
}

void SetLabel(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (engine::ui::Text* l = label.get()) {
        l->text = std::move(text);
    }
}

// The Button reference is filled when Awake builds the UIButton wrappers, so this must run after
// that. A wrapper without a Button is skipped.
void OnClick(const UIButton& button, std::function<void()> action) {
    if (engine::ui::Button* b = button.button.get()) {
        b->onClick.Add(std::move(action));
    }
}

}  // namespace

void UITowerView::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("towerPanelRectT", towerPanelRectT);
    v.Field("lbTowerName", lbTowerName);
    v.Field("lbTowerLevel", lbTowerLevel);
    v.Field("lbTowerDesp1", lbTowerDesp1);
    v.Field("lbTowerDesp2", lbTowerDesp2);
    v.Field("butUpgradeObj1", butUpgradeObj1);
    v.Field("butUpgradeObj2", butUpgradeObj2);
    v.Field("butSellObj", butSellObj);
    v.Field("butFPSObj", butFPSObj);
    v.Field("butTargetPriorityObj", butTargetPriorityObj);
    v.Field("directionControlObj", directionControlObj);
    v.Field("sliderDrection", sliderDrection);
    v.Field("rscPanelObj", rscPanelObj);
    v.Field("rscItemList", rscItemList);
}

void UITowerView::Awake() {
    instance = this;
    thisObj = gameObject();
    thisT = transform();
    canvasGroup = CanvasGroupOf(gameObject());
    canvasGroup->alpha = 0;
    Park(thisT.get(), true);
    butUpgrade1Canvas = CanvasGroupOf(butUpgradeObj1.get());
    butUpgrade2Canvas = CanvasGroupOf(butUpgradeObj2.get());
    // Wrapping also gives each root an item callback, which Start needs for the hover handlers.
    butUpgrade1 = UIButton(butUpgradeObj1.get());
    butUpgrade2 = UIButton(butUpgradeObj2.get());
    butSell = UIButton(butSellObj.get());
    butTargetPriority = UIButton(butTargetPriorityObj.get());
    // The hooks capture nothing and go through the static methods, which look up the instance on
    // every call, so they hold no pointer to this view.
    BattlePanels::showTowerPanel = [](UnitTower* tower) { Show(tower); };
    BattlePanels::hideTowerPanel = [] { Hide(); };
    BattlePanels::towerPanelOn = [] { return IsOn(); };
}

void UITowerView::OnDestroy() {
    // The hooks are cleared only while this view is the registered one. If a newer view has
    // replaced it, the hooks serve that view and must survive.
    if (instance.get() == this) {
        instance = nullptr;
        BattlePanels::showTowerPanel = nullptr;
        BattlePanels::hideTowerPanel = nullptr;
        BattlePanels::towerPanelOn = nullptr;
    }
}

void UITowerView::OnEnable() {
    // Shows whichever tower the event carries, even when another one or none is on display. The
    // two handlers below act for the displayed tower alone, so losing a different tower leaves the
    // panel open.
    upgradingSub_ = Rampart::onTowerUpgradingE.Subscribe([](UnitTower* tower) { Show(tower); });
    destroyedSub_ = Rampart::onTowerDestroyedE.Subscribe([this](UnitTower* tower) {
        if (tower != nullptr && tower == currentTower.get()) {
            Hide();
        }
    });
    soldSub_ = Rampart::onTowerSoldE.Subscribe([this](UnitTower* tower) {
        if (tower != nullptr && tower == currentTower.get()) {
            Hide();
        }
    });
}

void UITowerView::OnDisable() {
    upgradingSub_.Reset();
    destroyedSub_.Reset();
    soldSub_.Reset();
}

void UITowerView::Start() {
    // One cost item per resource: the scene's first, then clones.
    const std::vector<Rsc>& resources = ResourceManager::GetResourceList();
    if (!rscItemList.empty()) {
        // Whatever else the scene lists is dropped, so that items and resources match by index.
        // With three resources the scene's item serves the first, and the clones "Rsc2" and "Rsc3"
        // serve the others. With no resources the one item stays.
        rscItemList.resize(1);
        rscItemList[0].Init();
        for (std::size_t i = 0; i < resources.size(); ++i) {
            if (i > 0) {
                rscItemList.push_back(
                    UIObject::Clone(rscItemList[0].rootObj.get(), "Rsc" + std::to_string(i + 1)));
            }
            // The reference is taken after push_back, which may move the elements and would leave
            // an earlier reference dangling.
            UIObject& item = rscItemList.back();
            // The icon goes on the item's "Image" child, or on its root without one.
            if (item.imgIcon) {
                item.imgIcon->sprite = resources[i].icon;
            } else if (item.imgRoot) {
                item.imgRoot->sprite = resources[i].icon;
            }
            if (item.label) {
                item.label->text = std::to_string(resources[i].value);
            }
        }
    }
    HideCostPanel();
    if (towerPanelRectT) {
        // The scene's offset is the reference for both sides: UpdatePanelSide uses it as it is or
        // negated. It has to be read before the panel is first moved.
        towerPanelPosX = towerPanelRectT->anchoredPosition().x;
    }

    OnClick(butSell, [] { OnSellButton(); });
    OnClick(butUpgrade1, [] { OnUpgradeButton1(); });
    OnClick(butUpgrade2, [] { OnUpgradeButton2(); });
    OnClick(butTargetPriority, [] { OnTargetPriorityButton(); });
    if (butFPSObj) {
        if (auto* b = butFPSObj->GetComponent<engine::ui::Button>()) {
            b->onClick.Add([] { OnFPSButton(); });
        }
    }
    if (engine::ui::Slider* slider = sliderDrection.get()) {
        slider->onValueChanged.Add([](float) { OnDirectionSlider(); });
    }
    // Hover handlers are attached according to the mode at this moment, whereas the click handlers
    // ask for the mode on every click.
    if (!UIMainControl::InTouchMode()) {
        auto hover = [](const UIButton& b, UIItemCallback::ItemCallback enter,
                        UIItemCallback::ItemCallback exit) {
            if (UIItemCallback* cb = b.itemCallback.get()) {
                cb->SetEnterCallback(std::move(enter));
                cb->SetExitCallback(std::move(exit));
            }
        };
        hover(
            butUpgrade1, [](engine::GameObject* o) { OnHoverUpgradeButton1(o); },
            [](engine::GameObject* o) { OnExitUpgradeButton(o); });
        hover(
            butUpgrade2, [](engine::GameObject* o) { OnHoverUpgradeButton2(o); },
            [](engine::GameObject* o) { OnExitUpgradeButton(o); });
        hover(
            butSell, [](engine::GameObject* o) { OnHoverSellButton(o); },
            [](engine::GameObject* o) { OnExitSellButton(o); });
    }
    // The index -1 matches neither upgrade button, so all three highlights go off.
    SetArmedHighlights(false, -1);
}

// Turns false as soon as Hide clears the tower, while the panel may still be fading out.
bool UITowerView::IsOn() {
    UITowerView* self = instance.get();
    return self != nullptr && self->currentTower.get() != nullptr;
}

void UITowerView::Show(UnitTower* tower) {
    UITowerView* self = instance.get();
    if (self == nullptr || tower == nullptr) {
        return;
    }
    // An option armed for the previous tower must not carry over, or the first tap on the new
    // tower would already confirm it.
    if (UIMainControl::InTouchMode()) {
        self->currentState = kNothingArmed;
        self->SetArmedHighlights(false, -1);
        self->HideCostPanel();
    }
    // Read before currentTower is replaced. Going from one tower to another then updates the
    // contents without a new fade.
    const bool wasEmpty = self->currentTower.get() == nullptr;
    self->currentTower = tower;
    self->UpdateDisplay();
    Park(self->thisT.get(), false);
    self->UpdatePanelSide();
    if (wasEmpty) {
        self->StartFade(1, false);
    }
}

void UITowerView::Hide() {
    UITowerView* self = instance.get();
    if (self == nullptr || !self->gameObject()->activeInHierarchy()) {
        return;
    }
    // Cleared before the fade starts, because the callback at the end of the fade parks the panel
    // only when there is no tower.
    self->currentTower = nullptr;
    self->currentState = kNothingArmed;
    self->SetArmedHighlights(false, -1);
    IndicatorControl::ClearRangeIndicator();
    self->StartFade(0, true);
}

void UITowerView::StartFade(float to, bool parkAfter) {
    // One fade runs at a time; two would both write the alpha and pull it in different directions.
    // An id of 0 means that no fade has been started.
    if (fadeId_ != 0) {
        StopRoutine(fadeId_);
        fadeId_ = 0;
    }
    // An inactive object gets the final alpha at once, and the parking step is skipped.
    if (!gameObject()->activeInHierarchy()) {
        canvasGroup->alpha = to;
        return;
    }
    fadeId_ = StartRoutine(FadeGroup(canvasGroup, to, kFadeDuration, [parkAfter] {
        // The instance is looked up again here, since the view may have been replaced or destroyed
        // during the fade.
        UITowerView* self = instance.get();
        // A tower shown again during the fade keeps the panel in place.
        if (self != nullptr && parkAfter && self->currentTower.get() == nullptr) {
            Park(self->thisT.get(), true);
        }
    }));
}

std::string UITowerView::TargetPriorityName(int priority) {
    // The order must follow the numeric values of the tower's targetPriority: 1 gives "Weakest". A
    // value outside 0 to 4 gives an empty label, so another priority needs both a name here and a
    // higher limit below.
    static const char* const kNames[] = {"Nearest", "Weakest", "Toughest", "First", "Random"};
    return priority >= 0 && priority < 5 ? kNames[priority] : "";
}

void UITowerView::UpdateDisplay() {
    UnitTower* tower = currentTower.get();
    if (tower == nullptr) {
        return;
    }
    // 1. Labels.
    SetLabel(lbTowerName, tower->unitName);
    SetLabel(lbTowerLevel, "lvl" + std::to_string(tower->level));
    SetLabel(lbTowerDesp1, tower->GetDespStats());
    SetLabel(lbTowerDesp2, tower->desp);
    SetLabel(butTargetPriority.label, TargetPriorityName(static_cast<int>(tower->targetPriority)));

    // 2. Direction control, for directional towers only.
    if (engine::ui::Slider* slider = sliderDrection.get()) {
        // Set without notifying, because the change event leads to OnDirectionSlider, which would
        // write the angle back to the tower merely for displaying it.
        slider->SetValueWithoutNotify(tower->dirScanAngle);
    }
    if (directionControlObj) {
        directionControlObj->SetActive(tower->directionalTargeting);
    }

    // 3. Upgrade buttons by the number of options.
    const int options = tower->ReadyToBeUpgrade();
    // An unavailable button turns transparent and stops taking input, while its object stays
    // active. OnHoverUpgradeButton relies on this alpha to tell whether an option is on offer.
    auto showButton = [](engine::ui::CanvasGroup* group, bool on) {
        if (group != nullptr) {
            group->alpha = on ? 1 : 0;
            group->interactable = on;
            group->blocksRaycasts = on;
        }
    };
    // No options hide both buttons, one shows the first, and two or more show both.
    showButton(butUpgrade1Canvas.get(), options > 0);
    showButton(butUpgrade2Canvas.get(), options > 1);

    // 4. Sell with the refund; with one option, its cost on upgrade button 1.
    if (butSellObj) {
        butSellObj->SetActive(tower->canBeSold);
    }
    const std::vector<int> value = tower->GetValue();
    // The button has room for the first resource's amount; the full list appears in the cost
    // panel. An empty list reads as "0".
    SetLabel(butSell.label, value.empty() ? "0" : std::to_string(value[0]));
    // The cost of option 1 is requested only when a second option exists. With a single option the
    // second label keeps its old text, which is invisible anyway.
    if (options == 1) {
        const std::vector<int> cost = tower->GetCost(0);
        SetLabel(butUpgrade1.label, cost.empty() ? "0" : std::to_string(cost[0]));
    } else if (options > 1) {
        const std::vector<int> cost1 = tower->GetCost(0);
        const std::vector<int> cost2 = tower->GetCost(1);
        SetLabel(butUpgrade1.label, cost1.empty() ? "0" : std::to_string(cost1[0]));
        SetLabel(butUpgrade2.label, cost2.empty() ? "0" : std::to_string(cost2[0]));
    }

    // 5. The battle has no first-person control yet, so its button stays off.
    if (butFPSObj) {
        butFPSObj->SetActive(false);
    }
}

void UITowerView::UpdatePanelSide() {
    UnitTower* tower = currentTower.get();
    engine::ui::RectTransform* panel = towerPanelRectT.get();
    engine::Camera* camera = engine::Camera::main();
    if (tower == nullptr || panel == nullptr || camera == nullptr) {
        return;
    }
    const float screenX = camera->WorldToScreenPoint(tower->transform()->position()).x;
    // A tower right of the middle gets the negated offset. On a screen 1920 wide with an offset of
    // 300, a tower at x 1200 puts the panel at -300, and one at 960 or less puts it at 300.
    float x = screenX > engine::Screen::width() * 0.5f ? -towerPanelPosX : towerPanelPosX;
    // On a narrow (tall) screen the reference offset would push the panel past
    // the edge; keep it inside once the canvas has been laid out.
    if (auto* parent = dynamic_cast<engine::ui::RectTransform*>(panel->parent())) {
        // Half of the width left over beside the panel, with sizeDelta taken as the panel's width.
        // A parent of 600 and a panel of 400 leave 100, so an offset of 300 is cut to 100.
        const float room = (parent->laidOutRect().width - panel->sizeDelta().x) * 0.5f;
        // Before layout the parent's width can be 0, which makes room negative. std::clamp needs
        // its lower bound not to exceed the upper one, so the offset is then left as it is.
        if (room > 0) {
            x = std::clamp(x, -room, room);
        }
    }
    panel->SetAnchoredPosition({x, panel->anchoredPosition().y});
}

void UITowerView::Update() {
    if (currentTower.get() == nullptr) {
        return;
    }
    // Repeated every frame, since the tower's place on the screen changes when the camera moves.
    UpdatePanelSide();
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        Hide();
    }
}

// Sets all three highlights in one call, so arming one button also clears the mark on the one
// armed before.
void UITowerView::SetArmedHighlights(bool sell, int upgradeOption) {
    SetHighlight(butSell.imgHighlight, sell);
    SetHighlight(butUpgrade1.imgHighlight, upgradeOption == 0);
    SetHighlight(butUpgrade2.imgHighlight, upgradeOption == 1);
}

// The panel shows what the filled amounts are for, so filling shows it.
void UITowerView::FillCostPanel(const std::vector<int>& amounts) {
    if (rscPanelObj) {
        rscPanelObj->SetActive(true);
    }
    // Amounts match the items by position: with three items, the amounts 50 and 10 show as "50",
    // "10" and "0". Amounts beyond the last item are ignored.
    for (std::size_t i = 0; i < rscItemList.size(); ++i) {
        SetLabel(rscItemList[i].label, i < amounts.size() ? std::to_string(amounts[i]) : "0");
    }
}

void UITowerView::HideCostPanel() {
    if (rscPanelObj) {
        rscPanelObj->SetActive(false);
    }
}

void UITowerView::OnUpgradeButton1(engine::GameObject*, int) {
    if (UITowerView* self = instance.get()) {
        self->OnUpgradeButton(0);
    }
}

void UITowerView::OnUpgradeButton2(engine::GameObject*, int) {
    if (UITowerView* self = instance.get()) {
        self->OnUpgradeButton(1);
    }
}

// Outside touch mode a click goes straight to the upgrade. In touch mode, a tap on option 0, then
// one on option 1, arms each in turn, and a second tap on option 1 performs the upgrade.
void UITowerView::OnUpgradeButton(int option) {
    UnitTower* tower = currentTower.get();
    if (tower == nullptr) {
        return;
    }
    if (UIMainControl::InTouchMode()) {
        // The first tap arms the option and shows its cost; a tap on the armed
        // option goes on to upgrade.
        if (currentState != kUpgradeArmed || currentUpgradeIndex != option) {
            currentState = kUpgradeArmed;
            currentUpgradeIndex = option;
            SetArmedHighlights(false, option);
            FillCostPanel(tower->GetCost(option));
            return;
        }
        // Disarmed before the attempt, so after a refused upgrade the player again needs two taps.
        currentState = kNothingArmed;
        SetArmedHighlights(false, -1);
        HideCostPanel();
    }
    // An empty string means success; any other text is the reason and is shown to the player. The
    // display is not refreshed here but through the upgrading event subscribed in OnEnable.
    const std::string error = tower->Upgrade(option);
    if (!error.empty()) {
        UIMessage::DisplayMessage(error);
    }
}

void UITowerView::OnSellButton(engine::GameObject*, int) {
    UITowerView* self = instance.get();
    UnitTower* tower = self != nullptr ? self->currentTower.get() : nullptr;
    if (tower == nullptr) {
        return;
    }
    if (UIMainControl::InTouchMode()) {
        // Selling and upgrading share currentState, so arming the sale drops an armed upgrade, and
        // the other way round.
        if (self->currentState != kSellArmed) {
            self->currentState = kSellArmed;
            self->SetArmedHighlights(true, -1);
            self->FillCostPanel(tower->GetValue());
            return;
        }
        self->currentState = kNothingArmed;
        self->SetArmedHighlights(false, -1);
        self->HideCostPanel();
    }
    // The tower is not touched after this call. If the sold event has already closed the panel,
    // the Hide below repeats the same reset and starts the fade out again.
    tower->Sell();
    Hide();
}

void UITowerView::OnHoverUpgradeButton(int option) {
    UnitTower* tower = currentTower.get();
    engine::ui::CanvasGroup* group =
        option == 0 ? butUpgrade1Canvas.get() : butUpgrade2Canvas.get();
    // An alpha below 1 means UpdateDisplay has hidden this option. Its cost must not be requested
    // then, as the tower may not have that option.
    if (tower == nullptr || (group != nullptr && group->alpha < 1)) {
        return;
    }
    FillCostPanel(tower->GetCost(option));
}

void UITowerView::OnHoverUpgradeButton1(engine::GameObject*) {
    if (UITowerView* self = instance.get()) {
        self->OnHoverUpgradeButton(0);
    }
}

void UITowerView::OnHoverUpgradeButton2(engine::GameObject*) {
    if (UITowerView* self = instance.get()) {
        self->OnHoverUpgradeButton(1);
    }
}

void UITowerView::OnHoverSellButton(engine::GameObject*) {
    UITowerView* self = instance.get();
    if (self != nullptr && self->currentTower) {
        // Shows the refund in the same panel that the upgrade buttons use for their costs.
        self->FillCostPanel(self->currentTower->GetValue());
    }
}

void UITowerView::OnExitUpgradeButton(engine::GameObject*) {
    if (UITowerView* self = instance.get()) {
        self->HideCostPanel();
    }
}

void UITowerView::OnExitSellButton(engine::GameObject*) {
    if (UITowerView* self = instance.get()) {
        self->HideCostPanel();
    }
}

void UITowerView::OnFPSButton() {
    // Without a first-person control in the battle there is no mode to enter;
    // the button is never shown, so this only closes the panel.
    Hide();
}

void UITowerView::OnDirectionSlider() {
    UITowerView* self = instance.get();
    UnitTower* tower = self != nullptr ? self->currentTower.get() : nullptr;
    engine::ui::Slider* slider = self != nullptr ? self->sliderDrection.get() : nullptr;
    if (tower == nullptr || slider == nullptr) {
        return;
    }
    // The fraction is cut off towards zero: 45.9 becomes 45 and -45.9 becomes -45.
    tower->ChangeScanAngle(static_cast<int>(std::trunc(slider->value())));
}

void UITowerView::OnTargetPriorityButton() {
    UITowerView* self = instance.get();
    UnitTower* tower = self != nullptr ? self->currentTower.get() : nullptr;
    if (tower == nullptr) {
        return;
    }
    // The label is set after the step so that it shows the new priority; nothing else on the panel
    // depends on it.
    tower->IterateTargetPriority(1);
    SetLabel(self->butTargetPriority.label,
             TargetPriorityName(static_cast<int>(tower->targetPriority)));
}

}  // namespace game
