/*
 * Lends health and shield bars from a pool to damaged units. A damage event reaches OnUnitDamaged,
 * which takes a free bar, records the unit in unitList and hands it over with SetUnit. From then
 * on the bar's own LateUpdate follows the unit, and gives the bar back through RemoveUnit. A bar's
 * active flag is the mark of being in use, so showing or hiding one elsewhere changes what FreeBar
 * finds.
 */
#include "ui/UIUnitOverlayManager.h"

#include <algorithm>

#include "battle/Rampart.h"
#include "combat/Unit.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "ui/UI.h"
#include "ui/UIMainControl.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIUnitOverlay)
ENGINE_REGISTER_COMPONENT(UIUnitOverlayManager)

void UIUnitOverlay::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("sliderHP", sliderHP);
    v.Field("sliderShield", sliderShield);
}

void UIUnitOverlay::Awake() {
    thisObj = gameObject();
    rectT = dynamic_cast<engine::ui::RectTransform*>(transform());
}

void UIUnitOverlay::SetUnit(Unit* target) {
    unit = target;
    gameObject()->SetActive(true);
}

void UIUnitOverlay::LateUpdate() {
    Unit* target = unit.get();
    const float fullHP = target != nullptr ? target->GetFullHP() : 0;
    const float fullShield = target != nullptr ? target->GetFullShield() : 0;
    // The null test must come first, since the later ones read through target. With HP 100 of 100
    // but shield 5 of 20 the bar stays; both must be full to release it.
    if (target == nullptr || !target->gameObject()->activeInHierarchy() || target->HP <= 0 ||
        (target->HP >= fullHP && target->shield >= fullShield)) {
        UIUnitOverlayManager::RemoveUnit(target);
        unit = nullptr;
        gameObject()->SetActive(false);
        return;
    }
    engine::Vector2 point;
    engine::Transform* at = target->GetTargetT();
    if (rectT && UIMainControl::WorldToCanvasPoint(
                     at != nullptr ? at->position() : target->transform()->position(), point)) {
        rectT->SetAnchoredPosition(point);
    }
    if (engine::ui::Slider* hp = sliderHP.get()) {
        hp->SetValue(fullHP > 0 ? target->HP / fullHP : 0);
    }
    if (engine::ui::Slider* sh = sliderShield.get()) {
        // A unit with no shield has a full value of 0, so the guard shows an empty bar instead of
        // dividing by zero.
        sh->SetValue(fullShield > 0 ? target->shield / fullShield : 0);
    }
}

void UIUnitOverlayManager::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("unitOverlayList", unitOverlayList);
}

void UIUnitOverlayManager::Awake() {
    instance = this;
    if (unitOverlayList.empty() || !unitOverlayList.front()) {
        unitOverlayList.clear();
        return;
    }
    unitOverlayList.resize(1);
    engine::GameObject* source = unitOverlayList.front()->gameObject();
    // The scene's bar counts as the first of kPoolSize, so 19 clones make 20.
    for (int i = 1; i < kPoolSize; ++i) {
        unitOverlayList.push_back(UI::Clone(source)->GetComponent<UIUnitOverlay>());
    }
    for (auto& bar : unitOverlayList) {
        bar->gameObject()->SetActive(false);
    }
}

void UIUnitOverlayManager::OnDestroy() {
    // Another manager may have taken instance in its own Awake; that one stays in place.
    if (instance == this) {
        instance = nullptr;
    }
}

void UIUnitOverlayManager::OnEnable() {
    damagedSub = Rampart::onUnitDamagedE.Subscribe([this](Unit* unit) { OnUnitDamaged(unit); });
}

void UIUnitOverlayManager::OnDisable() {
    damagedSub.Reset();
}

UIUnitOverlay* UIUnitOverlayManager::FreeBar() {
    for (auto& bar : unitOverlayList) {
        if (bar && !bar->gameObject()->activeSelf()) {
            return bar.get();
        }
    }
    if (unitOverlayList.empty() || !unitOverlayList.front()) {
        return nullptr;
    }
    // The pool has run out, so it grows by one, and the new bar stays for later reuse.
    engine::GameObject* clone = UI::Clone(unitOverlayList.front()->gameObject());
    unitOverlayList.push_back(clone->GetComponent<UIUnitOverlay>());
    return unitOverlayList.back().get();
}

void UIUnitOverlayManager::OnUnitDamaged(Unit* unit) {
    if (unit == nullptr || !UIMainControl::EnableHPOverlay() ||
        std::find(unitList.begin(), unitList.end(), unit) != unitList.end()) {
        return;
    }
    UIUnitOverlay* bar = FreeBar();
    if (bar == nullptr) {
        return;
    }
    // Recorded only once a bar is found; otherwise a unit without a bar would be skipped on its
    // next hit.
    unitList.push_back(unit);
    bar->SetUnit(unit);
}

void UIUnitOverlayManager::RemoveUnit(Unit* unit) {
    UIUnitOverlayManager* self = instance.get();
    if (self == nullptr) {
        return;
    }
    // Gone units read as none, so their entries go too.
    std::erase_if(self->unitList, [unit](const engine::Ref<Unit>& u) { return !u || u == unit; });
}

}  // namespace game
