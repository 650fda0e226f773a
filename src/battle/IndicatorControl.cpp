/*
 * Places and shows the battle's markers: the build-tile marker, the hover cursor, the range
 * markers and the route preview. Init swaps the sources named in the fields for clones under this
 * control, and the static functions then work on those through instance. Each frame Update passes
 * a screen point to BuildManager::SetTileIndicator. During a drag, hover calls are ignored and
 * SetBuildTileIndicator drives the route preview instead. Build tiles and the selected tower share
 * one marker, so the latest call decides its place and colour.
 */
#include "battle/IndicatorControl.h"

#include <filesystem>

#include "battle/BuildManager.h"
#include "battle/PlatformTD.h"
#include "battle/Rampart.h"
#include "battle/RoutePreview.h"
#include "battle/UnitTower.h"
#include "combat/AbilityManager.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace game {

ENGINE_REGISTER_COMPONENT(IndicatorControl)

namespace {

const engine::Color kGreen(0, 1, 0, 1);
const engine::Color kRed(1, 0, 0, 1);

// Accepts an empty reference, so callers need not check for markers the scene left unassigned.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

// The game's own route preview, for scenes that name none. An asset folder
// without it (a test's own) means no preview rather than a load error.
engine::GameObject* ShippedRoutePreview() {
    const char* path = "Indicators/RoutePreview";
    if (!std::filesystem::exists(engine::Assets::Root() + "/" + path + ".json")) {
        return nullptr;
    }
    return engine::Assets::Load(path);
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
    v.Field("routePreview", routePreview);
}

// The handler captures this, so the subscription is held only while the component is enabled and
// OnDisable drops it.
void IndicatorControl::OnEnable() {
    fpsModeSubscription_ = Rampart::onFPSModeE.Subscribe([this](bool on) { fpsModeOn_ = on; });
}

void IndicatorControl::OnDisable() {
    fpsModeSubscription_.Reset();
}

// Copies the source's object as a child of this control and leaves the source unchanged. The
// source must not be null; a null name skips the renaming, and a failed copy returns null.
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

// Meant to run once: afterwards the fields hold clones, so a second call would clone those and
// leave the first set behind.
void IndicatorControl::Init() {
    // Set first, because ClearRangeIndicator at the end of this method works through instance.
    instance = this;
    thisT = transform();
    const float g = BuildManager::GetGridSize();

    if (engine::Transform* source = indicatorSelected.get()) {
        if (engine::Transform* clone = CloneUnderControl(source, "TileIndicator_Selected")) {
            // Scaled by the tile size, so a marker one unit wide fills a tile: a grid size of 1.5
            // gives a scale of 1.5 on each axis.
            clone->SetLocalScale({g, g, g});
            indicatorSelected = clone;
            indicatorSelectedObj = clone->gameObject();
            // The colour lives on the first child's renderer; the root only places it.
            if (clone->childCount() > 0) {
                indicatorSelectedRenderer =
                    clone->GetChild(0)->GetComponent<engine::MeshRenderer>();
            }
            // This child is optional. Without it the reference stays empty, and a refused tile is
            // told apart by colour alone.
            if (engine::Transform* refused = clone->Find("Refused")) {
                indicatorRefusedObj = refused->gameObject();
                refused->gameObject()->SetActive(false);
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
        // Stored even when the copy fails: the field then turns null, so later calls cannot move
        // or reparent the source itself. The cone below follows the same rule.
        rangeIndicator = CloneUnderControl(source, nullptr);
        rangeIndicatorObj = ObjectOf(rangeIndicator);
    }
    if (engine::Transform* source = rangeIndicatorCone.get()) {
        rangeIndicatorCone = CloneUnderControl(source, nullptr);
        rangeIndicatorConeObj = ObjectOf(rangeIndicatorCone);
    }
    InitRoutePreview();
    // Last, since it needs the references set above; it hides the range clones, which may start
    // out active.
    ClearRangeIndicator();
}

// Looks in three places in order: a clone of the assigned routePreview, a RoutePreview already in
// the scene, which is used as it is, and a clone of the shipped asset. An assigned source without
// the component does not fall through to the other two; it leaves the battle with no preview.
void IndicatorControl::InitRoutePreview() {
    RoutePreview* found = nullptr;
    if (engine::Transform* source = routePreview.get()) {
        engine::Transform* clone = CloneUnderControl(source, "RoutePreview");
        found = clone != nullptr ? clone->GetComponent<RoutePreview>() : nullptr;
    } else if ((found = engine::FindObjectOfType<RoutePreview>()) == nullptr) {
        if (engine::GameObject* shipped = ShippedRoutePreview()) {
            engine::Transform* clone = CloneUnderControl(shipped->transform(), "RoutePreview");
            found = clone != nullptr ? clone->GetComponent<RoutePreview>() : nullptr;
        }
    }
    // Here routePreview still holds what the scene assigned, so the warning appears only for a bad
    // assignment and not for a merely absent preview. The check has to stay ahead of the overwrite
    // below.
    if (found == nullptr && routePreview) {
        engine::Debug::LogWarning("IndicatorControl '" + gameObject()->Path() +
                                  "': its routePreview has no RoutePreview component");
    }
    preview = found;
    routePreview = found != nullptr ? found->transform() : nullptr;
}

void IndicatorControl::Update() {
    // The pointer aims the weapon in first-person mode and picks the spot of
    // an armed ability: neither is a build tile.
    if (fpsModeOn_ || AbilityManager::IsSelectingTarget()) {
        ClearRoutePreview();
        return;
    }
    engine::Vector3 pointer = engine::Input::mousePosition();
    // A pinned preview replaces the mouse with its fixed world point, projected anew each frame,
    // so it stays on the same spot while the camera moves. Without a main camera the mouse
    // position is used.
    if (const RoutePreview* shown = preview.get(); shown != nullptr && shown->pinned) {
        if (const engine::Camera* camera = engine::Camera::main()) {
            pointer = camera->WorldToScreenPoint(shown->pinnedPoint);
        }
    }
    BuildManager::SetTileIndicator(pointer);
}

// ============================================================ route preview

void IndicatorControl::HoverTile(PlatformTD* platform, const engine::Vector3& tile) {
    IndicatorControl* control = instance.get();
    // A drag previews the dragged tower's tile itself, with its kind.
    if (control == nullptr || control->inDragNDropPhase) {
        return;
    }
    if (RoutePreview* shown = control->preview.get()) {
        shown->Preview(platform, tile);
    }
}

// In a drag the preview belongs to PreviewDraggedTile, so a hover that finds no tile must not hide
// it.
void IndicatorControl::HoverNoTile() {
    if (IndicatorControl* control = instance.get();
        control != nullptr && !control->inDragNDropPhase) {
        ClearRoutePreview();
    }
}

void IndicatorControl::ClearRoutePreview() {
    if (IndicatorControl* control = instance.get()) {
        if (RoutePreview* shown = control->preview.get()) {
            shown->Hide();
        }
    }
}

// ============================================================ hover cursor

void IndicatorControl::SetIndicatorCursor(const engine::Vector3& point,
                                          const engine::Quaternion& rotation) {
    IndicatorControl* control = instance.get();
    if (control == nullptr || control->inDragNDropPhase) {
        return;
    }
    if (engine::Transform* cursor = control->indicatorCursor.get()) {
        // Moved before it is activated, so a hidden cursor does not come back at the tile it last
        // marked.
        cursor->SetPositionAndRotation(point, rotation);
        SetActive(control->indicatorCursorObj, true);
    }
}

void IndicatorControl::ClearIndicatorCursor() {
    if (IndicatorControl* control = instance.get()) {
        SetActive(control->indicatorCursorObj, false);
    }
}

// Called with either flag, it wipes the build marker and the route preview, so neither mode
// inherits what the other drew. The hover cursor is left alone; hiding it takes
// ClearIndicatorCursor.
void IndicatorControl::SetDragNDropPhase(bool flag) {
    if (IndicatorControl* control = instance.get()) {
        control->inDragNDropPhase = flag;
        ClearBuildTileIndicator();
        ClearRoutePreview();
    }
}

bool IndicatorControl::InDragNDropPhase() {
    return instance && instance->inDragNDropPhase;
}

// ======================================================== build-tile marker

void IndicatorControl::SetBuildTileIndicator(const BuildInfo& info, bool cutsRoutes) {
    IndicatorControl* control = instance.get();
    if (control == nullptr) {
        return;
    }
    // Done before the marker check, so a dragged tower gets its route preview even in a scene
    // without an indicatorSelected.
    if (control->inDragNDropPhase) {
        control->PreviewDraggedTile(info, cutsRoutes);
    }
    engine::Transform* marker = control->indicatorSelected.get();
    if (marker == nullptr) {
        return;
    }
    // Only NoPlatform hides the marker. Available shows it green, and every other status, Blocked
    // for one, shows it red with the Refused child on.
    if (info.status == _TileStatus::NoPlatform) {
        SetActive(control->indicatorSelectedObj, false);
        return;
    }
    const bool available = info.status == _TileStatus::Available;
    if (engine::MeshRenderer* renderer = control->indicatorSelectedRenderer.get()) {
        renderer->material().SetColor("_Color", available ? kGreen : kRed);
    }
    SetActive(control->indicatorRefusedObj, !available);
    marker->SetPosition(info.position);
    // Turns the marker with a rotated platform; when the info carries no platform, the previous
    // rotation stays.
    if (PlatformTD* platform = info.platform.get()) {
        marker->SetRotation(platform->transform()->rotation());
    }
    SetActive(control->indicatorSelectedObj, true);
}

void IndicatorControl::PreviewDraggedTile(const BuildInfo& info, bool cutsRoutes) {
    RoutePreview* shown = preview.get();
    if (shown == nullptr) {
        return;
    }
    // A tile no tower of this kind may take shows no route; a blocking one
    // shows the refusal, which the preview draws as its sign.
    if (info.status == _TileStatus::Available || info.status == _TileStatus::Blocked) {
        shown->Preview(info.platform.get(), info.position, cutsRoutes);
    } else {
        shown->Hide();
    }
}

// The marker is shared with the tower selection, so this also hides the tile mark under a selected
// tower, while its range marker and currentTower remain.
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
    // Comes before the type check, so selecting a wall, a resource tower or nothing still removes
    // the previous tower's markers.
    ClearRangeIndicator();
    // Resource towers and walls have no range to show.
    if (tower == nullptr || tower->towerType == _TowerType::Resource ||
        tower->towerType == _TowerType::Block) {
        return;
    }
    // Recorded before the early return for a missing range marker, so TowerRemoved can still clear
    // the tile mark of this tower.
    control->currentTower = tower;
    engine::Transform* towerT = tower->transform();

    // A refused build tile may have left this shared marker red with its sign on, so both are
    // reset here.
    if (engine::Transform* marker = control->indicatorSelected.get()) {
        if (engine::MeshRenderer* renderer = control->indicatorSelectedRenderer.get()) {
            renderer->material().SetColor("_Color", kGreen);
        }
        SetActive(control->indicatorRefusedObj, false);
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
    // The scale is a diameter, for a marker one unit across: a range of 4 gives 8 on x and z. It
    // is set before the marker joins the tower, so the tower's own scale does not stretch the
    // range.
    shown->SetLocalScale({2 * range, 1, 2 * range});
    // As a child of the tower it moves with it; its world scale is kept.
    shown->SetParent(towerT, true);
    // Follows SetParent because the angle is local to the tower: on an upright tower facing 90
    // degrees, a dirScanAngle of 45 points the cone at 135.
    if (cone) {
        shown->SetLocalRotation(engine::Quaternion::Euler(0, tower->dirScanAngle, 0));
    }
    shown->gameObject()->SetActive(true);
}

// May be called with nothing shown, as Init does. Hiding and reparenting go together, since
// TowerScanAngleChanged takes a cone parented to a tower as the one on display.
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
    // The parent tells whose cone it is. A tower that is not selected, or one showing the plain
    // range marker, fails this test and nothing turns.
    if (cone != nullptr && cone->parent() == tower->transform()) {
        cone->SetLocalRotation(engine::Quaternion::Euler(0, tower->dirScanAngle, 0));
    }
}

// Call it while the tower's object still exists: the range marker is its child and would be
// destroyed along with it. Removing a tower other than currentTower leaves the selection as it is.
void IndicatorControl::TowerRemoved(UnitTower* tower) {
    IndicatorControl* control = instance.get();
    if (control != nullptr && tower != nullptr && control->currentTower.get() == tower) {
        ClearRangeIndicator();
    }
}

}  // namespace game
