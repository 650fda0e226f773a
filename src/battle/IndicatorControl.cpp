#include "battle/IndicatorControl.h"

#include "battle/BuildManager.h"
#include "battle/PlatformTD.h"
#include "battle/Rampart.h"
#include "battle/UnitTower.h"
#include "combat/AbilityManager.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace game {

ENGINE_REGISTER_COMPONENT(IndicatorControl)

namespace {

const engine::Color kGreen(0, 1, 0, 1);
const engine::Color kRed(1, 0, 0, 1);

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

engine::GameObject* ObjectOf(const engine::Ref<engine::Transform>& t) {
    return t ? t->gameObject() : nullptr;
}

}  // namespace

void IndicatorControl::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("indicatorSelected", indicatorSelected);
    v.Field("indicatorCursor", indicatorCursor);
    v.Field("rangeIndicator", rangeIndicator);
    v.Field("rangeIndicatorCone", rangeIndicatorCone);
}

void IndicatorControl::OnEnable() {
    fpsModeSubscription_ = Rampart::onFPSModeE.Subscribe([this](bool on) { fpsModeOn_ = on; });
}

void IndicatorControl::OnDisable() {
    fpsModeSubscription_.Reset();
}

engine::Transform* IndicatorControl::CloneUnderControl(engine::Transform* source,
                                                       const char* name) {
    engine::GameObject* clone = engine::Instantiate(*source->gameObject(), transform());
    if (clone == nullptr) {
        return nullptr;
    }
    if (name != nullptr) {
        clone->SetName(name);
    }
    return clone->transform();
}

void IndicatorControl::Init() {
    instance = this;
    thisT = transform();
    const float g = BuildManager::GetGridSize();

    if (engine::Transform* source = indicatorSelected.get()) {
        if (engine::Transform* clone = CloneUnderControl(source, "TileIndicator_Selected")) {
            clone->SetLocalScale({g, g, g});
            indicatorSelected = clone;
            indicatorSelectedObj = clone->gameObject();
            // The colour lives on the first child's renderer; the root only places it.
            if (clone->childCount() > 0) {
                indicatorSelectedRenderer =
                    clone->GetChild(0)->GetComponent<engine::MeshRenderer>();
            }
            clone->gameObject()->SetActive(false);
        }
    }
    if (engine::Transform* source = indicatorCursor.get()) {
        if (engine::Transform* clone = CloneUnderControl(source, "TileIndicator_Cursor")) {
            clone->SetLocalScale({g, g, g});
            indicatorCursor = clone;
            indicatorCursorObj = clone->gameObject();
            clone->gameObject()->SetActive(false);
        }
    }
    if (engine::Transform* source = rangeIndicator.get()) {
        rangeIndicator = CloneUnderControl(source, nullptr);
        rangeIndicatorObj = ObjectOf(rangeIndicator);
    }
    if (engine::Transform* source = rangeIndicatorCone.get()) {
        rangeIndicatorCone = CloneUnderControl(source, nullptr);
        rangeIndicatorConeObj = ObjectOf(rangeIndicatorCone);
    }
    ClearRangeIndicator();
}

void IndicatorControl::Update() {
    // The pointer aims the weapon in first-person mode and picks the spot of
    // an armed ability: neither is a build tile.
    if (fpsModeOn_ || AbilityManager::IsSelectingTarget()) {
        return;
    }
    BuildManager::SetTileIndicator(engine::Input::mousePosition());
}

// ============================================================ hover cursor

void IndicatorControl::SetIndicatorCursor(const engine::Vector3& point,
                                          const engine::Quaternion& rotation) {
    IndicatorControl* control = instance.get();
    if (control == nullptr || control->inDragNDropPhase) {
        return;
    }
    if (engine::Transform* cursor = control->indicatorCursor.get()) {
        cursor->SetPositionAndRotation(point, rotation);
        SetActive(control->indicatorCursorObj, true);
    }
}

void IndicatorControl::ClearIndicatorCursor() {
    if (IndicatorControl* control = instance.get()) {
        SetActive(control->indicatorCursorObj, false);
    }
}

void IndicatorControl::SetDragNDropPhase(bool flag) {
    if (IndicatorControl* control = instance.get()) {
        control->inDragNDropPhase = flag;
        ClearBuildTileIndicator();
    }
}

bool IndicatorControl::InDragNDropPhase() {
    return instance && instance->inDragNDropPhase;
}

// ======================================================== build-tile marker

void IndicatorControl::SetBuildTileIndicator(const BuildInfo& info) {
    IndicatorControl* control = instance.get();
    if (control == nullptr) {
        return;
    }
    engine::Transform* marker = control->indicatorSelected.get();
    if (marker == nullptr) {
        return;
    }
    if (info.status == _TileStatus::NoPlatform) {
        SetActive(control->indicatorSelectedObj, false);
        return;
    }
    if (engine::MeshRenderer* renderer = control->indicatorSelectedRenderer.get()) {
        renderer->material().SetColor("_Color",
                                      info.status == _TileStatus::Available ? kGreen : kRed);
    }
    marker->SetPosition(info.position);
    if (PlatformTD* platform = info.platform.get()) {
        marker->SetRotation(platform->transform()->rotation());
    }
    SetActive(control->indicatorSelectedObj, true);
}

void IndicatorControl::ClearBuildTileIndicator() {
    if (IndicatorControl* control = instance.get()) {
        SetActive(control->indicatorSelectedObj, false);
    }
}

// ========================================================== selected tower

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
    engine::Transform* towerT = tower->transform();

    if (engine::Transform* marker = control->indicatorSelected.get()) {
        if (engine::MeshRenderer* renderer = control->indicatorSelectedRenderer.get()) {
            renderer->material().SetColor("_Color", kGreen);
        }
        marker->SetPositionAndRotation(towerT->position(), towerT->rotation());
        SetActive(control->indicatorSelectedObj, true);
    }

    const float range = tower->GetRange();
    const bool cone = tower->directionalTargeting;
    engine::Transform* shown =
        cone ? control->rangeIndicatorCone.get() : control->rangeIndicator.get();
    if (shown == nullptr) {
        return;
    }
    shown->SetPosition(towerT->position());
    shown->SetLocalScale({2 * range, 1, 2 * range});
    // As a child of the tower it moves with it; its world scale is kept.
    shown->SetParent(towerT, true);
    if (cone) {
        shown->SetLocalRotation(engine::Quaternion::Euler(0, tower->dirScanAngle, 0));
    }
    shown->gameObject()->SetActive(true);
}

void IndicatorControl::ClearRangeIndicator() {
    IndicatorControl* control = instance.get();
    if (control == nullptr) {
        return;
    }
    control->currentTower = nullptr;
    SetActive(control->indicatorSelectedObj, false);
    SetActive(control->rangeIndicatorObj, false);
    SetActive(control->rangeIndicatorConeObj, false);
    // Back under the control, so that they outlive the tower they were shown on.
    for (engine::Transform* marker :
         {control->rangeIndicator.get(), control->rangeIndicatorCone.get()}) {
        if (marker != nullptr) {
            marker->SetParent(control->transform(), true);
        }
    }
}

void IndicatorControl::TowerScanAngleChanged(UnitTower* tower) {
    IndicatorControl* control = instance.get();
    if (control == nullptr || tower == nullptr) {
        return;
    }
    // Only the cone shown on that tower turns; its yaw is relative to the tower.
    engine::Transform* cone = control->rangeIndicatorCone.get();
    if (cone != nullptr && cone->parent() == tower->transform()) {
        cone->SetLocalRotation(engine::Quaternion::Euler(0, tower->dirScanAngle, 0));
    }
}

void IndicatorControl::TowerRemoved(UnitTower* tower) {
    IndicatorControl* control = instance.get();
    if (control != nullptr && tower != nullptr && control->currentTower.get() == tower) {
        ClearRangeIndicator();
    }
}

}  // namespace game
