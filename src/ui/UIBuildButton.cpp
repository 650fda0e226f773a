/*
 * Builds and drives the tower build menu. Awake publishes the show and hide hooks in BattlePanels,
 * and Start writes the upgrades into the tower templates before it makes the buttons. A button's
 * place in buttonList is also the tower id handed to BuildManager, so the two orders have to
 * agree. Outside drag-and-drop, Show stores the build point, switches on the buttons allowed there
 * and fades the row in; a press then goes through OnTowerButton to BuildManager::BuildTower, and
 * success drops the point and hides the row. In drag-and-drop mode Show does nothing and the
 * cancel button follows the drag event instead.
 */
#include "ui/UIBuildButton.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "battle/BuildManager.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "battle/UnitTower.h"
#include "platform/core/Debug.h"
#include "platform/math/Vector2.h"
#include "platform/scene/GameObject.h"
#include "platform/store/LevelStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/BattlePanels.h"
#include "ui/PanelFade.h"
#include "ui/UIItemCallback.h"
#include "ui/UIMainControl.h"
#include "ui/UIMessage.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIBuildButton)

namespace {

constexpr float kFadeDuration = 0.25f;
// The hidden row is moved this far up instead of being deactivated: it is this component's own
// object, and switching it off would also end its event subscriptions.
constexpr float kParkedY = 99999;
// In the circular menu the tooltip clears the buttons about the point.
constexpr float kPieTooltipDrop = 60;

void SetHighlight(const engine::Ref<engine::ui::Image>& image, bool on) {
    if (engine::ui::Image* img = image.get()) {
        img->gameObject()->SetActive(on);
    }
}

// Sets x to 0 as well, so an unparked row returns to its anchor and not to an earlier offset.
void Park(engine::ui::RectTransform* rect, bool parked) {
    if (rect != nullptr) {
        rect->SetAnchoredPosition({0, parked ? kParkedY : 0});
    }
}

}  // namespace

// The upgrade levels are listed one field per key, but Awake assigns the whole array from
// LoadTowerUpgradeLevels, so values that arrive here before Awake do not last.
void UIBuildButton::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("buttonList", buttonList);
    v.Field("tooltipRscItemList", tooltipRscItemList);
    v.Field("layoutGroup", layoutGroup);
    v.Field("butCancelObj", butCancelObj);
    v.Field("tooltipObj", tooltipObj);
    v.Field("lbTooltipName", lbTooltipName);
    v.Field("lbTooltipDesp", lbTooltipDesp);
    for (std::size_t i = 0; i < kTowerUpgradeKeys.size(); ++i) {
        // The keys are string literals, so their data ends in a terminator.
        v.Field(kTowerUpgradeKeys[i].key.data(), upgradeLevels[i]);
    }
}

// An unknown key gets a reference to one shared dummy that is set back to 0 on each such call. A
// write through it is therefore lost, and the reference should not be kept.
int& UIBuildButton::UpgradeLevel(std::string_view key) {
    const int index = TowerUpgradeIndex(key);
    static int none = 0;
    if (index < 0) {
        none = 0;
        return none;
    }
    return upgradeLevels[static_cast<std::size_t>(index)];
}

// The levels have to be loaded here because Start applies them. The hooks capture nothing and look
// the component up through instance on each call, so they hold no pointer that could outlive it.
void UIBuildButton::Awake() {
    instance = this;
    thisObj = gameObject();
    rectT = dynamic_cast<engine::ui::RectTransform*>(transform());
    canvasGroup = CanvasGroupOf(gameObject());
    tooltipCanvasG = CanvasGroupOf(tooltipObj.get());
    if (tooltipCanvasG) {
        tooltipCanvasG->alpha = 0;
    }
    upgradeLevels = LoadTowerUpgradeLevels();
    BattlePanels::showBuildButtons = [](const BuildInfo* info) { Show(info); };
    BattlePanels::hideBuildButtons = [] { Hide(); };
}

void UIBuildButton::OnDestroy() {
    // If another menu has already taken over instance, its hooks must survive, so an older one
    // that is destroyed later leaves them alone.
    if (instance.get() == this) {
        instance = nullptr;
        BattlePanels::showBuildButtons = nullptr;
        BattlePanels::hideBuildButtons = nullptr;
    }
}

void UIBuildButton::OnEnable() {
    // Both handlers capture this, which is why OnDisable resets the handles: a disabled menu must
    // not get new buttons or change its cancel button.
    newTowerSub_ = Rampart::onNewBuildableTowerE.Subscribe(
        [this](UnitTower* tower) { OnNewBuildableTower(tower); });
    dragSub_ = Rampart::onDragNDropE.Subscribe([this](bool flag) { OnDragNDrop(flag); });
}

void UIBuildButton::OnDisable() {
    newTowerSub_.Reset();
    dragSub_.Reset();
}

int UIBuildButton::CheckLevelComplete() {
    const std::string name = engine::LevelStore::GetLastUnlockedLevelName();
    if (name.size() <= 6) {
        return -1;
    }
    // The number starts after six characters and must run to the end of the name. "Level 12" gives
    // 12, while "Level 05 EndLess" stops at the space before the end and gives -1.
    int number = -1;
    const char* begin = name.data() + 6;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(begin, end, number);
    return ec == std::errc() && ptr == end ? number : -1;
}

// The result is a count taken off the end of the build list, so the ids of the open kinds do not
// shift. With level 8 it is 2, and six towers then leave buttons for ids 0 to 3. The -1 for a name
// without a number falls through to 0 and locks nothing.
int UIBuildButton::LockedKindsFor(int c) {
    if (c >= 0 && c <= 3) {
        return 4;
    }
    if (c >= 4 && c <= 6) {
        return 3;
    }
    if (c >= 7 && c <= 9) {
        return 2;
    }
    if (c >= 10 && c <= 14) {
        return 1;
    }
    return 0;  // 15 to 49 open everything, and so does a number out of the table
}

void UIBuildButton::Start() {
    if (BuildManager::instance.get() == nullptr) {
        return;
    }
    // 1. The permanent upgrades, before any tower of this battle exists.
    TowerDbList = Rampart::towerDBList;
    // Must run before the loop below, which copies stat entry 0 of each template and would
    // otherwise keep the values from before the upgrades.
    ApplyTowerUpgrades(Rampart::GetTowerDBList(), upgradeLevels);
    // Null templates and templates without stats are skipped, so a position in TowerStats need not
    // match the position in the database list.
    TowerStats.clear();
    for (UnitTower* tower : Rampart::GetTowerDBList()) {
        if (tower != nullptr && !tower->stats.empty()) {
            TowerStats.push_back(tower->stats[0]);
        }
    }
    const std::vector<UnitTower*> towers = BuildManager::GetTowerList();

    // 2. Kinds the campaign has not opened yet. Endless scenes carry the word
    // in a longer name ("Level 05 EndLess"), so any name holding it counts.
    const std::string level = engine::LevelStore::GetCurrentLevelName();
    numUnlock =
        level.find("EndLess") != std::string::npos ? 0 : LockedKindsFor(CheckLevelComplete());

    // 3. One button per opened kind: the scene's first, then clones.
    const int count = std::max(0, static_cast<int>(towers.size()) - numUnlock);
    // Without a first button there is nothing to clone. The return also skips the later steps, so
    // the row is not parked and the tooltip and cancel button stay as the scene left them.
    if (buttonList.empty()) {
        engine::Debug::LogWarning("UIBuildButton '" + std::string(gameObject()->name()) +
                                  "': no first build button in buttonList");
        return;
    }
    buttonList.resize(1);
    buttonList[0].Init();
    // Button i is paired with tower i of the build list, which is what lets IndexOf serve as a
    // tower id later. The scene's button takes tower 0, and the clones are named from
    // "BuildButton2" on.
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            buttonList.push_back(UIButton::Clone(buttonList[0].rootObj.get(),
                                                 "BuildButton" + std::to_string(i + 1)));
        }
        SetupButton(buttonList.back(), towers[static_cast<std::size_t>(i)]);
    }
    // Copied before the list can be cleared below, so OnNewBuildableTower still has a source to
    // clone from when no kind was open.
    buttonTemplate_ = buttonList[0];
    if (count == 0) {
        // No kind is open: the scene's button stays as the source of clones only.
        buttonList[0].SetActive(false);
        buttonList.clear();
    }

    // 4. Point-and-build shows the row on demand; the circle places buttons itself.
    if (!BuildManager::UseDragNDrop()) {
        // Zero alpha hides the row and parking moves it out of reach of the pointer. Show undoes
        // both.
        canvasGroup->alpha = 0;
        Park(rectT.get(), true);
        if (UIMainControl::UsePieMenu()) {
            if (layoutGroup) {
                // An enabled layout group would arrange the buttons itself and work against the
                // positions that UpdatePieMenu sets.
                layoutGroup->SetEnabled(false);
                // The buttons are placed in canvas units from the lower-left
                // corner, so the row spans the canvas.
                auto* rowRect = dynamic_cast<engine::ui::RectTransform*>(layoutGroup->transform());
                if (rowRect != nullptr) {
                    rowRect->anchorMin = {0, 0};
                    rowRect->anchorMax = {1, 1};
                    rowRect->SetSizeDelta({0, 0});
                    rowRect->SetAnchoredPosition({0, 0});
                }
            }
            if (auto* tipRect =
                    tooltipObj ? dynamic_cast<engine::ui::RectTransform*>(tooltipObj->transform())
                               : nullptr) {
                engine::Vector2 at = tipRect->anchoredPosition();
                tipRect->SetAnchoredPosition({at.x, at.y - kPieTooltipDrop});
            }
        }
    }

    // 5. One cost item per resource in the tooltip.
    const std::vector<Rsc>& resources = ResourceManager::GetResourceList();
    // Item i stands for resource i, the same order in which ShowTooltip reads a tower's cost list.
    // The resource amounts written here are placeholders until the first tooltip replaces them
    // with costs.
    if (!tooltipRscItemList.empty()) {
        tooltipRscItemList.resize(1);
        tooltipRscItemList[0].Init();
        for (std::size_t i = 0; i < resources.size(); ++i) {
            if (i > 0) {
                tooltipRscItemList.push_back(UIObject::Clone(tooltipRscItemList[0].rootObj.get(),
                                                             "Rsc" + std::to_string(i + 1)));
            }
            UIObject& item = tooltipRscItemList.back();
            if (item.imgIcon) {
                item.imgIcon->sprite = resources[i].icon;
            }
            if (item.label) {
                item.label->text = std::to_string(resources[i].value);
            }
        }
    }

    // 6. The cancel button belongs to drag-and-drop building only.
    if (engine::GameObject* cancel = butCancelObj.get()) {
        if (BuildManager::UseDragNDrop()) {
            // The button stays active but invisible and deaf to input, so OnDragNDrop can bring it
            // in by changing the group alone.
            butCancelCanvasG = CanvasGroupOf(cancel);
            PlaceCancelLast();
            butCancelCanvasG->alpha = 0;
            butCancelCanvasG->interactable = false;
            butCancelCanvasG->blocksRaycasts = false;
            if (auto* button = cancel->GetComponent<engine::ui::Button>()) {
                button->onClick.Add([] { OnCancelBuildButton(); });
            }
        } else {
            cancel->SetActive(false);
        }
    }
    if (tooltipObj) {
        tooltipObj->SetActive(false);
    }
}

// The same handlers serve the first button and its clones, because they receive the pressed object
// and find its index when called. Hover handlers are left out in touch mode, where the first tap
// of OnTowerButton shows the tooltip and preview instead.
void UIBuildButton::SetupButton(UIButton& button, UnitTower* tower) {
    if (button.imgIcon && tower != nullptr) {
        button.imgIcon->sprite = tower->iconSprite;
    }
    SetHighlight(button.imgHighlight, false);
    UIItemCallback* callback = button.itemCallback.get();
    if (callback == nullptr) {
        return;
    }
    callback->SetDownCallback(
        [](engine::GameObject* obj, int pointerID) { OnTowerButton(obj, pointerID); });
    if (!UIMainControl::InTouchMode()) {
        callback->SetEnterCallback([](engine::GameObject* obj) { OnHoverButton(obj); });
        callback->SetExitCallback([](engine::GameObject* obj) { OnExitButton(obj); });
    }
}

// A clone joins the same parent behind the existing children, so this has to be repeated after
// each addition to keep cancel at the end of the row.
void UIBuildButton::PlaceCancelLast() {
    if (butCancelObj) {
        butCancelObj->transform()->SetAsLastSibling();
    }
}

void UIBuildButton::OnNewBuildableTower(UnitTower* tower) {
    // The template is empty until Start has made the buttons, so a tower announced before then
    // adds none here.
    if (!buttonTemplate_.rootObj) {
        return;
    }
    buttonList.push_back(UIButton::Clone(buttonTemplate_.rootObj.get(),
                                         "BuildButton" + std::to_string(buttonList.size() + 1)));
    SetupButton(buttonList.back(), tower);
    PlaceCancelLast();
}

void UIBuildButton::OnDragNDrop(bool flag) {
    // The group is set by Start in drag-and-drop mode only, so a drag event that comes earlier is
    // ignored.
    if (!BuildManager::UseDragNDrop() || !butCancelCanvasG) {
        return;
    }
    butCancelCanvasG->alpha = flag ? 1 : 0;
    butCancelCanvasG->interactable = flag;
    butCancelCanvasG->blocksRaycasts = flag;
}

void UIBuildButton::OnCancelBuildButton() {
    BuildManager::ExitDragNDrop();
    UnitTower::ExitDragNDrop();
}

// The build point is copied, so the caller's object may go away while the menu is open. With null
// the stored point is dropped, UpdateActiveBuildButtonList returns at once and the row appears
// with the buttons as they last stood.
void UIBuildButton::Show(const BuildInfo* info) {
    UIBuildButton* self = instance.get();
    if (self == nullptr || BuildManager::UseDragNDrop()) {
        return;
    }
    self->ClearArmedButton();
    if (info != nullptr) {
        self->buildInfo = *info;
    } else {
        self->buildInfo.reset();
    }
    self->UpdateActiveBuildButtonList();
    // A point where nothing may be built has hidden the row already: fading
    // it in now would leave an empty row that still catches taps.
    if (self->buildInfo && self->activeButtonList.empty()) {
        return;
    }
    // Unparked before the fade starts, as the row would otherwise brighten out of view.
    Park(self->rectT.get(), false);
    self->StartFade(self->canvasGroup.get(), 1, false);
}

void UIBuildButton::Hide() {
    UIBuildButton* self = instance.get();
    if (self == nullptr) {
        return;
    }
    // Disarming here means that the next time the menu opens, a tap previews a tower again and
    // does not build at once.
    if (UIMainControl::InTouchMode()) {
        self->ClearArmedButton();
    }
    self->StartFade(self->canvasGroup.get(), 0, true);
}

// Matches button indices against the allowed ids: with {0, 2} and four buttons, the first and
// third are shown. activeButtonList keeps the list order, which decides the places in the circle.
// If none is left the row is hidden, and Show relies on the empty list to stop.
void UIBuildButton::UpdateActiveBuildButtonList() {
    if (!buildInfo) {
        return;
    }
    activeButtonList.clear();
    const std::vector<int>& allowed = buildInfo->availableTowerIDList;
    for (std::size_t i = 0; i < buttonList.size(); ++i) {
        const bool on =
            std::find(allowed.begin(), allowed.end(), static_cast<int>(i)) != allowed.end();
        if (on) {
            activeButtonList.push_back(buttonList[i]);
        }
        buttonList[i].SetActive(on);
    }
    if (activeButtonList.empty()) {
        Hide();
    }
}

// Returns one position per button and none for zero. One button sits 50 above the anchor, and two
// sit 50 to either side and 10 up. The general case divides by n - 1, so it must not be reached
// with n = 1.
std::vector<engine::Vector2> UIBuildButton::PiePositions(engine::Vector2 anchor, int n) {
    std::vector<engine::Vector2> positions;
    if (n == 1) {
        positions.push_back({anchor.x, anchor.y + 50});
    } else if (n == 2) {
        positions.push_back({anchor.x + 50, anchor.y + 10});
        positions.push_back({anchor.x - 50, anchor.y + 10});
    } else if (n > 2) {
        // The radius grows with n to keep room between buttons, and the angles span 240 degrees,
        // which leaves a gap of 120 below the point. For n = 3 the radius is 52.5 and the step
        // 120, so the angles 60, 180 and 300 give offsets of about (45.5, -26), (0, 52.5) and
        // (-45.5, -26).
        const float radius = 0.35f * 50 * static_cast<float>(n);
        const float step = (360.0f - 120.0f) / static_cast<float>(n - 1);
        for (int i = 0; i < n; ++i) {
            // Straight below the point, turned counter-clockwise on screen.
            const float degrees = 60.0f + step * static_cast<float>(i);
            const float rad = degrees * 3.14159265358979f / 180.0f;
            positions.push_back(
                {anchor.x + radius * std::sin(rad), anchor.y - radius * std::cos(rad)});
        }
    }
    return positions;
}

void UIBuildButton::UpdatePieMenu() {
    engine::Vector2 anchor;
    // When the point has no canvas position, the buttons keep their last places.
    if (!buildInfo || !UIMainControl::WorldToCanvasPoint(buildInfo->position, anchor)) {
        return;
    }
    const std::vector<engine::Vector2> positions =
        PiePositions(anchor, static_cast<int>(activeButtonList.size()));
    for (std::size_t i = 0; i < activeButtonList.size(); ++i) {
        engine::ui::RectTransform* rect = activeButtonList[i].rectT.get();
        if (rect == nullptr) {
            continue;
        }
        // The positions count from the lower-left corner of the canvas. This anchor makes them
        // mean that, together with Start stretching the row over the whole canvas.
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->SetAnchoredPosition(i < positions.size() ? positions[i] : engine::Vector2{0, 0});
    }
}

// The circle is placed anew each frame so that it stays about the build point when the view moves.
void UIBuildButton::Update() {
    if (buildInfo && !BuildManager::UseDragNDrop() && UIMainControl::UsePieMenu()) {
        UpdatePieMenu();
    }
}

int UIBuildButton::IndexOf(const engine::GameObject* butObj) const {
    for (std::size_t i = 0; i < buttonList.size(); ++i) {
        if (buttonList[i].rootObj.get() == butObj) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// The range test covers both -1 for no armed button and an index beyond the current list.
void UIBuildButton::ClearArmedButton() {
    if (currentButtonID >= 0 && currentButtonID < static_cast<int>(buttonList.size())) {
        SetHighlight(buttonList[static_cast<std::size_t>(currentButtonID)].imgHighlight, false);
    }
    currentButtonID = -1;
}

void UIBuildButton::OnTowerButton(engine::GameObject* butObj, int pointerID) {
    UIBuildButton* self = instance.get();
    if (self == nullptr) {
        return;
    }
    const int id = self->IndexOf(butObj);
    // 1. In touch mode the first tap arms the button and previews the tower.
    if (UIMainControl::InTouchMode() && !BuildManager::UseDragNDrop()) {
        // Read before ClearArmedButton resets it to -1. With nothing armed, a tap on button 2 arms
        // it and returns; a tap on button 1 would move the arming there, while a second tap on 2
        // goes on to build. That second tap has disarmed the button, so after a failed build it
        // takes two taps again.
        const int armed = self->currentButtonID;
        self->ClearArmedButton();
        if (armed != id) {
            self->currentButtonID = id;
            if (id < static_cast<int>(self->buttonList.size())) {
                SetHighlight(self->buttonList[static_cast<std::size_t>(id)].imgHighlight, true);
            }
            self->ShowTooltip(BuildManager::GetSampleTower(id));
            if (self->buildInfo) {
                BuildManager::ShowSampleTower(id, &*self->buildInfo);
            }
            return;
        }
        self->HideTooltip();
    }
    // 2. Build.
    const BuildInfo* info = self->buildInfo ? &*self->buildInfo : nullptr;
    const std::string error = BuildManager::BuildTower(id, info, pointerID);
    if (!error.empty()) {
        UIMessage::DisplayMessage(error);
        return;
    }
    self->buildInfo.reset();
    if (!BuildManager::UseDragNDrop()) {
        Hide();
    }
}

// The tooltip appears in both build modes, but the preview tower needs a stored build point to
// stand on.
void UIBuildButton::OnHoverButton(engine::GameObject* butObj) {
    UIBuildButton* self = instance.get();
    if (self == nullptr) {
        return;
    }
    const int id = self->IndexOf(butObj);
    self->ShowTooltip(BuildManager::GetSampleTower(id));
    if (!BuildManager::UseDragNDrop() && self->buildInfo) {
        BuildManager::ShowSampleTower(id, &*self->buildInfo);
    }
}

void UIBuildButton::OnExitButton(engine::GameObject*) {
    UIBuildButton* self = instance.get();
    if (self == nullptr) {
        return;
    }
    self->HideTooltip();
    if (!BuildManager::UseDragNDrop()) {
        BuildManager::ClearSampleTower();
    }
}

void UIBuildButton::ShowTooltip(UnitTower* tower) {
    if (tower == nullptr || !tooltipObj) {
        return;
    }
    if (lbTooltipName) {
        lbTooltipName->text = tower->unitName;
    }
    if (lbTooltipDesp) {
        lbTooltipDesp->text = tower->desp;
    }
    const std::vector<int> cost = tower->GetCost(0);
    // A tower may list fewer costs than there are resources. A cost list of {50} with two items
    // reads "50" and "0", so no figure of an earlier tower remains.
    for (std::size_t i = 0; i < tooltipRscItemList.size(); ++i) {
        if (tooltipRscItemList[i].label) {
            tooltipRscItemList[i].label->text = i < cost.size() ? std::to_string(cost[i]) : "0";
        }
    }
    tooltipObj->SetActive(true);
    if (tooltipCanvasG) {
        tooltipCanvasG->alpha = 1;
    }
}

void UIBuildButton::HideTooltip() {
    if (tooltipCanvasG) {
        tooltipCanvasG->alpha = 0;
    }
    if (tooltipObj) {
        tooltipObj->SetActive(false);
    }
}

void UIBuildButton::StartFade(engine::ui::CanvasGroup* group, float to, bool parkAfter) {
    if (group == nullptr) {
        return;
    }
    // One id serves fading in and out, so a new fade stops the one before it. If Show comes during
    // a hide, the old fade can no longer park the row that has just returned.
    if (fadeId_ != 0) {
        StopRoutine(fadeId_);
        fadeId_ = 0;
    }
    // A routine needs an active object to run on, so the end state is set at once.
    if (!gameObject()->activeInHierarchy()) {
        group->alpha = to;
        Park(rectT.get(), parkAfter);
        return;
    }
    // The end callback finds the menu through instance because it runs later, when the component
    // may be gone.
    fadeId_ = StartRoutine(FadeGroup(group, to, kFadeDuration, [parkAfter] {
        if (UIBuildButton* self = instance.get(); self != nullptr && parkAfter) {
            Park(self->rectT.get(), true);
        }
    }));
}

}  // namespace game
