// The sample towers the build manager keeps for drag-and-drop, and the drag
// itself: the sample follows the pointer over the build points until a release
// builds the tower it stands for, or a cancel ends the drag.

#include <string>

#include "battle/BuildManager.h"
#include "battle/GameControl.h"
#include "battle/IndicatorControl.h"
#include "battle/PlatformTD.h"
#include "battle/Rampart.h"
#include "battle/UnitTower.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace game {

// The sample is parked far above the board until a drag moves it. Every stat block's cost is
// fitted here because GetCost scales a sample's active cost list as it stands, while it fits an
// upgrade template's list itself.
void UnitTower::SetAsSampleTower(UnitTower* tower) {
    isSampleTower = true;
    srcTower = tower;
    transform()->SetPosition(engine::Vector3(0, 99999, 0));
    for (UnitStat& stat : stats) {
        FitToResourceCount(stat.cost);
    }
}

// A negative pointerID means the mouse, anything else a touch. Escape, a right click, a release
// and ExitDragNDrop all leave the loop for the same closing steps, so the phase flags are reset
// and the sample is hidden however the drag ends.
engine::Routine UnitTower::DragNDropRoutine(int pointerID) {
    IndicatorControl::SetDragNDropPhase(true);
    GameControl::SelectTower(this);
    co_await engine::NextFrame();

    Rampart::OnDragNDrop(true);
    inDragNDropRoutine = true;

    while (true) {
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
            break;
        }
        const engine::Vector3 pointer =
            pointerID < 0 ? engine::Input::mousePosition() : Rampart::GetTouchPosition(pointerID);
        BuildInfo bInfo = BuildManager::CheckBuildPoint(pointer, scaffoldID);

        if (bInfo.status == _TileStatus::NoPlatform) {
            if (engine::Camera* camera = engine::Camera::main()) {
                const engine::Ray ray = camera->ScreenPointToRay(pointer);
                engine::RaycastHit hit;
                // With nothing under the pointer the sample hangs 30 units along the camera ray.
                transform()->SetPosition(engine::Physics::Raycast(ray, hit) ? hit.point
                                                                            : ray.GetPoint(30));
            }
        } else {
            transform()->SetPosition(bInfo.position);
            if (PlatformTD* platform = bInfo.platform.get()) {
                transform()->SetRotation(platform->transform()->rotation());
            }
        }
        IndicatorControl::SetBuildTileIndicator(bInfo, towerType != _TowerType::Mine);
        // A release over the interface ends the drag without building.
        const bool overInterface = engine::ui::UiSystem::IsPointerOverGameObject(pointerID);

        bool release = false;
        if (pointerID < 0) {
            if (engine::Input::GetMouseButtonDown(0)) {
                release = true;
            } else if (engine::Input::GetMouseButtonDown(1)) {
                break;
            }
        } else if (Rampart::IsTouchEnding(pointerID)) {
            release = true;
        }
        if (release) {
            if (!overInterface) {
                // The source tower is built, not the sample, which stays behind for the next drag.
                // A non-empty result is the refusal shown to the player.
                const std::string message = BuildManager::_BuildTower(srcTower.get(), &bInfo);
                if (!message.empty()) {
                    Rampart::OnGameMessage(message);
                }
            }
            break;
        }

        co_await engine::NextFrame();
        // ExitDragNDrop only clears the flag, so the cancel takes effect here, on the next frame.
        if (!inDragNDropRoutine) {
            break;
        }
    }

    inDragNDropRoutine = false;
    Rampart::OnDragNDrop(false);
    IndicatorControl::SetDragNDropPhase(false);
    gameObject()->SetActive(false);
}

}  // namespace game
