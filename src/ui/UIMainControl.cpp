/*
 * Handles presses on the battlefield, stops and restarts the game for pause and perk menu, and
 * provides shared fades, waits and canvas scaling. Other code calls static functions, which find
 * the component through instance and use it to run their routines. Panels are not touched directly
 * but reached through the callables in BattlePanels. Fades and waits count unscaled time because
 * the perk menu sets the time scale to 0.
 */
#include "ui/UIMainControl.h"

#include <algorithm>
#include <cmath>

#include "battle/BuildManager.h"
#include "battle/GameControl.h"
#include "battle/Rampart.h"
#include "battle/UnitTower.h"
#include "platform/core/Debug.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/BattlePanels.h"
#include "ui/UI.h"
#include "ui/UIFPS.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIMainControl)

void UIMainControl::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("perkMenuOnly", perkMenuOnly);
    v.Field("touchMode", touchMode);
    v.Field("usePieBuildMenu", usePieBuildMenu);
    v.Field("enableHPOverlay", enableHPOverlay);
    v.Field("enableTextOverlay", enableTextOverlay);
    v.Field("alwaysShowNextButton", alwaysShowNextButton);
    v.Field("autoCenterCamera", autoCenterCamera);
    v.Field("limitScale", limitScale);
    v.Field("scalerList", scalerList);
    v.Field("enableInput", enableInput);
}

void UIMainControl::Awake() {
    instance = this;
}

void UIMainControl::OnEnable() {
    // Both handlers capture this, so OnDisable has to reset the subscriptions before the component
    // can go away.
    gameOverSub = Rampart::onGameOverE.Subscribe([this](bool won) { OnGameOver(won); });
    fpsModeSub = Rampart::onFPSModeE.Subscribe([this](bool flag) { OnFPSMode(flag); });
}

void UIMainControl::OnDisable() {
    gameOverSub.Reset();
    fpsModeSub.Reset();
}

void UIMainControl::OnDestroy() {
    // Leaves the reference alone when another controller has taken it over in its own Awake.
    if (instance == this) {
        instance = nullptr;
    }
}

void UIMainControl::Start() {
    ApplyScaling();
    // A scene that holds just the perk menu opens it straight away, after the panels have been
    // told of the mode.
    if (perkMenuOnly) {
        BattlePanels::Call(BattlePanels::enterPerkMenuOnly);
        OnPerkMenu();
    }
}

void UIMainControl::ApplyScaling() {
    if (limitScale) {
        const float screenWidth = static_cast<float>(engine::Screen::width());
        for (const auto& ref : scalerList) {
            if (engine::ui::CanvasScaler* scaler = ref.get()) {
                // With a reference width of 1920, a 2560 pixel screen gets constant pixel size,
                // while a 1280 pixel screen scales the layout to fit.
                scaler->uiScaleMode = scaler->referenceResolution.x <= screenWidth
                                          ? engine::ui::ScaleMode::ConstantPixelSize
                                          : engine::ui::ScaleMode::ScaleWithScreenSize;
            }
        }
    }
    // The player's interface scale enlarges the first canvas: more pixels per
    // unit at constant pixel size, a smaller reference when the canvas follows
    // the screen (which is the same enlargement).
    engine::ui::CanvasScaler* first = scalerList.empty() ? nullptr : scalerList.front().get();
    const float scale = GetUIScaleSetting();
    // Comes after the mode is chosen, so the comparison above uses the unscaled reference width.
    // At 150 percent a scale factor of 1 becomes 1.5, or a reference width of 1920 becomes 1280.
    // The change is made in place, so a second run would compound it: 1.5 twice is 2.25.
    if (first != nullptr && scale != 1.0f) {
        if (first->uiScaleMode == engine::ui::ScaleMode::ConstantPixelSize) {
            first->scaleFactor *= scale;
        } else {
            first->referenceResolution = first->referenceResolution / scale;
        }
    }
}

float UIMainControl::GetUIScaleSetting() {
    // Clamped while still a percentage: a stored 300 gives 2.0 and a stored 10 gives 0.75.
    const int percent =
        std::clamp(static_cast<int>(engine::SettingsStore::GetInt(kUIScaleKey, kUIScaleDefault)),
                   kUIScaleMin, kUIScaleMax);
    return static_cast<float>(percent) / 100.0f;
}

void UIMainControl::Update() {
    // A second finger on the screen suppresses selection, and a press on the interface does not
    // fall through to the battlefield behind it.
    if (!enableInput || engine::Input::touchCount() > 1 || UI::IsCursorOnUI(0) ||
        !engine::Input::GetMouseButtonDown(0)) {
        return;
    }
    OnCursorDown(engine::Input::mousePosition());
}

void UIMainControl::OnCursorDown(const engine::Vector3& cursorPos) {
    UnitTower* tower = GameControl::Select(cursorPos);
    // Called with null as well, so a press that hits no tower clears the selection.
    GameControl::SelectTower(tower);
    if (tower != nullptr) {
        // Without drag and drop the build buttons belong to the point last pressed, so selecting a
        // tower closes them. With drag and drop they are left as they are.
        if (!BuildManager::UseDragNDrop()) {
            BattlePanels::Call(BattlePanels::hideBuildButtons);
        }
        if (autoCenterCamera) {
            BattlePanels::Call(BattlePanels::centerCamera, tower->transform()->position());
        }
        BattlePanels::Call(BattlePanels::showTowerPanel, tower);
        return;
    }
    BattlePanels::Call(BattlePanels::hideTowerPanel);
    if (BuildManager::UseDragNDrop()) {
        return;
    }
    // The result lives on this stack frame and is passed by address, so a panel must not keep the
    // pointer after the call. The panel is called whatever the status, and so has to check it; the
    // camera moves just for an available point.
    BuildInfo buildInfo = BuildManager::CheckBuildPoint(cursorPos, -1);
    BattlePanels::Call(BattlePanels::showBuildButtons, &buildInfo);
    if (buildInfo.status == _TileStatus::Available && autoCenterCamera) {
        BattlePanels::Call(BattlePanels::centerCamera, buildInfo.position);
    }
}

void UIMainControl::ClearSelectedTower() {
    GameControl::SelectTower(nullptr);
    BattlePanels::Call(BattlePanels::hideTowerPanel);
}

bool UIMainControl::InTouchMode() {
    // False when there is no controller, as in the four queries that follow.
    return instance && instance->touchMode;
}
bool UIMainControl::UsePieMenu() {
    return instance && instance->usePieBuildMenu;
}
bool UIMainControl::EnableHPOverlay() {
    // Without a controller the answer is false even though the field itself defaults to true.
    return instance && instance->enableHPOverlay;
}
bool UIMainControl::EnableTextOverlay() {
    return instance && instance->enableTextOverlay;
}
bool UIMainControl::AlwaysShowNextButton() {
    return instance && instance->alwaysShowNextButton;
}
void UIMainControl::EnableInput() {
    // The flag is read in Update alone; a direct call to OnCursorDown still works while input is
    // disabled.
    if (UIMainControl* control = instance.get()) {
        control->enableInput = true;
    }
}
void UIMainControl::DisableInput() {
    if (UIMainControl* control = instance.get()) {
        control->enableInput = false;
    }
}

float UIMainControl::GetScaleFactor() {
    UIMainControl* control = instance.get();
    engine::ui::CanvasScaler* scaler = control == nullptr || control->scalerList.empty()
                                           ? nullptr
                                           : control->scalerList.front().get();
    if (scaler == nullptr) {
        return 1;
    }
    if (scaler->uiScaleMode == engine::ui::ScaleMode::ConstantPixelSize) {
        // A scale factor of 2 gives 0.5 canvas units per pixel. A factor of zero or less falls
        // back to 1 instead of dividing by it.
        return scaler->scaleFactor > 0 ? 1.0f / scaler->scaleFactor : 1.0f;
    }
    // The inverse of the scaler's own factor: the reference width over the
    // screen width when it matches the width, and right as well when it
    // blends in the height.
    const float factor =
        scaler->ComputeScaleFactor(engine::Screen::width(), engine::Screen::height());
    return factor > 0 ? 1.0f / factor : 1.0f;
}

bool UIMainControl::WorldToCanvasPoint(const engine::Vector3& world, engine::Vector2& point) {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return false;
    }
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    // A negative depth means the point lies behind the camera, where its projection would still
    // give plausible but wrong coordinates. The output is left unwritten then, so callers must
    // test the result.
    if (screen.z < 0) {
        return false;
    }
    const float factor = GetScaleFactor();
    // With a factor of 2, screen point (300, 200) becomes canvas point (600, 400).
    point = {screen.x * factor, screen.y * factor};
    return true;
}

void UIMainControl::OnPerkMenu() {
    BattlePanels::Call(BattlePanels::hideTowerPanel);
    // ClosePerkMenuRoutine passes the same two values in reverse order, so a change here needs one
    // there.
    BattlePanels::Call(BattlePanels::fadeBlur, 0.0f, 2.0f);
    BattlePanels::Call(BattlePanels::setBlur, true);
    GameControl::PauseGame();
    BattlePanels::Call(BattlePanels::showPerkMenu);
    // Set last, so the clock ends up stopped whatever the calls above did to the time scale.
    engine::Time::SetTimeScale(0);
}

void UIMainControl::ClosePerkMenu() {
    // Closing needs a routine, so nothing happens unless the controller is active and enabled.
    if (UIMainControl* control = instance.get();
        control != nullptr && control->isActiveAndEnabled()) {
        control->StartRoutine(control->ClosePerkMenuRoutine());
    }
}

engine::Routine UIMainControl::ClosePerkMenuRoutine() {
    BattlePanels::Call(BattlePanels::fadeBlur, 2.0f, 0.0f);
    BattlePanels::Call(BattlePanels::setBlur, false);
    GameControl::ResumeGame();
    // The battle control restarts the clock as it resumes; the game stays
    // stopped one more quarter second of real time, so the tap that closed the
    // menu does not land on a battlefield already moving.
    engine::Time::SetTimeScale(0);
    BattlePanels::Call(BattlePanels::hidePerkMenu);
    // Must be real time: with the time scale at 0, a wait on game time would never end.
    co_await WaitForRealSeconds(0.25f);
    engine::Time::SetTimeScale(1);
}

void UIMainControl::TogglePause() {
    // A state that is neither playing nor paused is left alone, so the menu button has no effect
    // then.
    if (GameControl::IsGamePlaying()) {
        PauseGame();
    } else if (GameControl::IsGamePaused()) {
        ResumeGame();
    }
}

void UIMainControl::PauseGame() {
    engine::Debug::Log("_PauseGame");
    GameControl::PauseGame();
}

void UIMainControl::ResumeGame() {
    UIMainControl* control = instance.get();
    // A routine needs an active object to run on. Without one the game is resumed directly, so
    // that it cannot stay paused for want of a controller.
    if (control != nullptr && control->gameObject()->activeInHierarchy()) {
        control->StartRoutine(control->ResumeGameRoutine());
        return;
    }
    engine::Debug::Log("_ResumeGame");
    GameControl::ResumeGame();
}

engine::Routine UIMainControl::ResumeGameRoutine() {
    engine::Debug::Log("_ResumeGame");
    GameControl::ResumeGame();
    co_await WaitForRealSeconds(0.25f);
}

void UIMainControl::OnGameOver(bool won) {
    OnVictory.Raise(won);
}

void UIMainControl::OnFPSMode(bool flag) {
    if (flag) {
        BattlePanels::Call(BattlePanels::hideBuildButtons);
        BattlePanels::Call(BattlePanels::hideAbilityButtons);
        UIFPS::Show();
    } else {
        // Null means that no point was checked, so the callable has to accept it besides the
        // address OnCursorDown passes.
        BattlePanels::Call(BattlePanels::showBuildButtons, nullptr);
        BattlePanels::Call(BattlePanels::showAbilityButtons);
        UIFPS::Hide();
    }
}

void UIMainControl::FadeIn(engine::ui::CanvasGroup* group, float duration,
                           engine::GameObject* obj) {
    UIMainControl* control = instance.get();
    if (control == nullptr || !control->gameObject()->activeInHierarchy()) {
        if (obj != nullptr) {
            obj->SetActive(true);
        }
        if (group != nullptr) {
            group->alpha = 1;
        }
        return;
    }
    // The raw pointers become Ref parameters here, which lets the routine notice if an object is
    // destroyed during the fade.
    control->StartRoutine(FadeRoutine(group, duration, obj, true));
}

void UIMainControl::FadeOut(engine::ui::CanvasGroup* group, float duration,
                            engine::GameObject* obj) {
    UIMainControl* control = instance.get();
    if (control == nullptr || !control->gameObject()->activeInHierarchy()) {
        if (group != nullptr) {
            group->alpha = 0;
        }
        if (obj != nullptr) {
            obj->SetActive(false);
        }
        return;
    }
    control->StartRoutine(FadeRoutine(group, duration, obj, false));
}

engine::Routine UIMainControl::FadeRoutine(engine::Ref<engine::ui::CanvasGroup> group,
                                           float duration, engine::Ref<engine::GameObject> obj,
                                           bool fadeIn) {
    // Activated in the same step that writes alpha 0 below, with no frame between them, so the
    // object does not flash at its old alpha.
    if (fadeIn && obj) {
        obj->SetActive(true);
    }
    float progress = 0;
    while (progress < 1) {
        // Looked up again on every pass, since the group may be destroyed while the routine is
        // suspended.
        if (engine::ui::CanvasGroup* g = group.get()) {
            const float p = std::clamp(progress, 0.0f, 1.0f);
            g->alpha = fadeIn ? p : 1 - p;
        }
        // At a duration of 0.25 a frame of 0.05 seconds adds 0.2. A duration of zero or less adds
        // 1 and finishes after one frame.
        progress += duration > 0 ? engine::Time::unscaledDeltaTime() / duration : 1.0f;
        co_await engine::NextFrame();
    }
    // The loop writes alpha before advancing, so its last value falls short of the end; this sets
    // it exactly.
    if (engine::ui::CanvasGroup* g = group.get()) {
        g->alpha = fadeIn ? 1.0f : 0.0f;
    }
    // Waits until alpha has reached 0. UIMessage relies on this deactivation to get its items
    // back.
    if (!fadeIn && obj) {
        obj->SetActive(false);
    }
}

engine::Routine UIMainControl::WaitForRealSeconds(float time) {
    // Kept in double, since a float would lose fine steps as the running time grows. The deadline
    // is tested once a frame, so a wait can overrun by up to a frame, and a time of zero does not
    // suspend.
    const double end = engine::Time::realtimeSinceStartupAsDouble() + time;
    while (engine::Time::realtimeSinceStartupAsDouble() < end) {
        co_await engine::NextFrame();
    }
}

void UIMainControl::ResetProcessState() {
    instance = nullptr;
    // Drops the listeners too, so that those of one fixture are not called in the next.
    OnVictory.Clear();
    BattlePanels::Reset();
}

}  // namespace game
