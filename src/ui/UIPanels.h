#pragma once

// Stand-alone pause and result panels the battle screen can host. The battle
// flow shows the shell's own panels; these serve scenes that want simple ones.

#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/GameObject.h"

namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui

namespace game {

class UIPauseMenu : public engine::Behaviour {
    ENGINE_COMPONENT(UIPauseMenu)
  public:
    static inline engine::Ref<UIPauseMenu> instance;
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    // The panel's buttons, wired to the handlers below when it wakes.
    engine::Ref<engine::GameObject> butResume;
    engine::Ref<engine::GameObject> butRestart;
    engine::Ref<engine::GameObject> butOption;
    engine::Ref<engine::GameObject> butMenu;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    static void Show();
    static void Hide();
    static void OnResumeButton();
    static void OnRestartButton();
    static void OnOptionButton() {}
    static void OnMenuButton();

  private:
    engine::Routine ParkRoutine();
    std::vector<engine::Subscription> buttonSubs;
};

class UIGameOver : public engine::Behaviour {
    ENGINE_COMPONENT(UIGameOver)
  public:
    static inline engine::Ref<UIGameOver> instance;
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Text> lbTitle;
    engine::Ref<engine::GameObject> buttonNext;
    engine::Ref<engine::GameObject> butRestart;
    engine::Ref<engine::GameObject> butMenu;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    static void Show(bool won);
    static void Hide();
    static void OnNextButton();
    static void OnRestartButton();
    static void OnMenuButton();

  private:
    std::vector<engine::Subscription> buttonSubs;
};

}  // namespace game
