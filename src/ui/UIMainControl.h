#pragma once

// The battle screen's controller: taps on the battlefield select a tower or
// ask for a build point, the perk menu and pause stop the game, the
// first-person screen takes over the interface, and the end of the game is
// passed on to the shell through OnVictory. Its fades and waits run on real
// time, so they go on while the game is paused.

#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasScaler.h"

namespace engine::ui {
class CanvasGroup;
}

namespace game {

using VicAction = std::function<void(bool won)>;

class UIMainControl : public engine::Behaviour {
    ENGINE_COMPONENT(UIMainControl)
  public:
    static inline engine::Ref<UIMainControl> instance;
    // Raised when the battle ends, with whether the player won.
    static inline ENGINE_NAMED_EVENT(VicAction, OnVictory);

    // The settings key of the interface scale, in percent of the layout's own.
    static constexpr const char* kUIScaleKey = "UIScale";
    static constexpr int kUIScaleMin = 75;
    static constexpr int kUIScaleMax = 200;
    static constexpr int kUIScaleDefault = 100;

    bool perkMenuOnly = false;
    bool touchMode = false;
    bool usePieBuildMenu = false;
    bool enableHPOverlay = true;
    bool enableTextOverlay = true;
    bool alwaysShowNextButton = true;
    bool autoCenterCamera = false;
    bool limitScale = true;
    std::vector<engine::Ref<engine::ui::CanvasScaler>> scalerList;
    bool enableInput = true;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static bool InTouchMode();
    static bool UsePieMenu();
    static bool EnableHPOverlay();
    static bool EnableTextOverlay();
    static bool AlwaysShowNextButton();
    static void EnableInput();
    static void DisableInput();

    // Canvas units per screen pixel of the first scaler: screen points times
    // this are positions on the canvas.
    static float GetScaleFactor();
    // The canvas point over a world point, for overlays anchored at the
    // canvas's lower-left corner: the main camera's screen point times
    // GetScaleFactor. False without a main camera or behind it.
    static bool WorldToCanvasPoint(const engine::Vector3& world, engine::Vector2& point);
    // The interface scale setting as a fraction (0.75 to 2), clamped.
    static float GetUIScaleSetting();

    static void ClearSelectedTower();

    static void OnPerkMenu();
    static void ClosePerkMenu();

    static void TogglePause();
    static void PauseGame();
    static void ResumeGame();

    // Fades run on the controller, in real time; without a controller the
    // end state is set at once.
    static void FadeIn(engine::ui::CanvasGroup* group, float duration = 0.25f,
                       engine::GameObject* obj = nullptr);
    static void FadeOut(engine::ui::CanvasGroup* group, float duration = 0.25f,
                        engine::GameObject* obj = nullptr);
    static engine::Routine WaitForRealSeconds(float time);

    void OnCursorDown(const engine::Vector3& cursorPos);
    void OnGameOver(bool won);
    void OnFPSMode(bool flag);

    // Static state of the battle screen back to a fresh process (test fixtures).
    static void ResetProcessState();

  private:
    void ApplyScaling();
    engine::Routine ClosePerkMenuRoutine();
    engine::Routine ResumeGameRoutine();
    static engine::Routine FadeRoutine(engine::Ref<engine::ui::CanvasGroup> group, float duration,
                                       engine::Ref<engine::GameObject> obj, bool fadeIn);

    engine::Subscription gameOverSub;
    engine::Subscription fpsModeSub;
};

}  // namespace game
