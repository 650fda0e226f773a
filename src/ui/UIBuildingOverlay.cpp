/*
 * Keeps a pool of sliders and shows one over each tower while it is built or upgraded. The tower
 * events lead to OnTowerConstructing, which takes a bar from FreeBar and starts a BarRoutine that
 * moves and fills it until the work ends. A bar's active flag is the pool's only record of whether
 * it is in use.
 */
#include "ui/UIBuildingOverlay.h"

#include "battle/Rampart.h"
#include "battle/UnitTower.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "ui/UI.h"
#include "ui/UIMainControl.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIBuildingOverlay)

void UIBuildingOverlay::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("buildingBarList", buildingBarList);
}

void UIBuildingOverlay::Awake() {
    instance = this;
    // An empty list makes FreeBar return null, so without a scene slider the tower events pass
    // without effect.
    if (buildingBarList.empty() || !buildingBarList.front()) {
        buildingBarList.clear();
        return;
    }
    buildingBarList.resize(1);
    engine::GameObject* source = buildingBarList.front()->gameObject();
    for (int i = 1; i < kPoolSize; ++i) {
        buildingBarList.push_back(UI::Clone(source)->GetComponent<engine::ui::Slider>());
    }
    // Inactive means free, so the whole pool has to start that way.
    for (auto& bar : buildingBarList) {
        bar->gameObject()->SetActive(false);
    }
}

void UIBuildingOverlay::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void UIBuildingOverlay::OnEnable() {
    // Building and upgrading share a handler, since the routine reads both through the same
    // progress calls.
    subscriptions.push_back(Rampart::onTowerConstructingE.Subscribe(
        [this](UnitTower* tower) { OnTowerConstructing(tower); }));
    subscriptions.push_back(Rampart::onTowerUpgradingE.Subscribe(
        [this](UnitTower* tower) { OnTowerConstructing(tower); }));
}

void UIBuildingOverlay::OnDisable() {
    subscriptions.clear();
}

engine::ui::Slider* UIBuildingOverlay::FreeBar() {
    for (auto& bar : buildingBarList) {
        if (bar && !bar->gameObject()->activeSelf()) {
            return bar.get();
        }
    }
    if (buildingBarList.empty() || !buildingBarList.front()) {
        return nullptr;
    }
    // With the whole pool busy, the list grows by one bar, which stays for reuse.
    engine::GameObject* clone = UI::Clone(buildingBarList.front()->gameObject());
    buildingBarList.push_back(clone->GetComponent<engine::ui::Slider>());
    return buildingBarList.back().get();
}

void UIBuildingOverlay::OnTowerConstructing(UnitTower* tower) {
    // On an inactive object the routine could not run to release the bar, so none is taken.
    if (tower == nullptr || !gameObject()->activeInHierarchy()) {
        return;
    }
    if (engine::ui::Slider* bar = FreeBar()) {
        // Marked as taken before the routine starts, so a second tower in the same frame gets a
        // different bar.
        bar->gameObject()->SetActive(true);
        StartRoutine(BarRoutine(tower, bar));
    }
}

engine::Routine UIBuildingOverlay::BarRoutine(engine::Ref<UnitTower> tower,
                                              engine::Ref<engine::ui::Slider> bar) {
    // Tower and bar are held as Refs and tested again after each frame, because either may be
    // destroyed while the routine waits. A tower that vanishes ends the loop too, and its bar
    // returns to the pool below.
    while (tower && bar && tower->IsInConstruction()) {
        bar->SetValue(tower->GetBuildProgress());
        engine::Vector2 point;
        auto* rect = dynamic_cast<engine::ui::RectTransform*>(bar->transform());
        if (rect != nullptr &&
            UIMainControl::WorldToCanvasPoint(tower->transform()->position(), point)) {
            rect->SetAnchoredPosition(point);
        }
        co_await engine::NextFrame();
    }
    if (bar) {
        bar->gameObject()->SetActive(false);
    }
}

}  // namespace game
