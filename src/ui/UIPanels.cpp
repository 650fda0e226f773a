/*
 * Runs a pause menu and a result panel, each reached through static calls that act on the instance
 * registered in Awake. Show and Hide do nothing while no instance is registered. Both panels fade
 * a canvas group over 0.25 seconds, but they leave the screen differently: the pause menu stays
 * active and is moved far away, while the result panel deactivates its object on waking and hands
 * that object to its fades.
 */
#include "ui/UIPanels.h"

#include "battle/GameControl.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIMainControl.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIPauseMenu)
ENGINE_REGISTER_COMPONENT(UIGameOver)

namespace {

constexpr engine::Vector3 kOutOfSight = {0, 99999, 0};

// Adds the group when the object has none, so the Awake methods can set alpha without a null test.
engine::ui::CanvasGroup* GroupOf(engine::GameObject* obj) {
    engine::ui::CanvasGroup* group = obj->GetComponent<engine::ui::CanvasGroup>();
    return group != nullptr ? group : obj->AddComponent<engine::ui::CanvasGroup>();
}

// A missing object or one without a Button is skipped, so a scene may leave buttons out. The
// subscriptions are kept in the panel's own list. The handler is a plain function pointer, which
// is why the handlers are static.
void Wire(std::vector<engine::Subscription>& subs, const engine::Ref<engine::GameObject>& obj,
          void (*handler)()) {
    if (obj) {
        if (auto* button = obj->GetComponent<engine::ui::Button>()) {
            subs.push_back(button->onClick.Subscribe(handler));
        }
    }
}

}  // namespace

void UIPauseMenu::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("butResume", butResume);
    v.Field("butRestart", butRestart);
    v.Field("butOption", butOption);
    v.Field("butMenu", butMenu);
}

void UIPauseMenu::Awake() {
    Wire(buttonSubs, butResume, &UIPauseMenu::OnResumeButton);
    Wire(buttonSubs, butRestart, &UIPauseMenu::OnRestartButton);
    Wire(buttonSubs, butOption, &UIPauseMenu::OnOptionButton);
    Wire(buttonSubs, butMenu, &UIPauseMenu::OnMenuButton);
    instance = this;
    thisObj = gameObject();
    canvasGroup = GroupOf(gameObject());
    canvasGroup->alpha = 0;
    transform()->SetLocalPosition(kOutOfSight);
}

void UIPauseMenu::OnDestroy() {
    // If another menu has woken since, instance already points to that one and must stay.
    if (instance == this) {
        instance = nullptr;
    }
}

void UIPauseMenu::Show() {
    if (UIPauseMenu* menu = instance.get()) {
        // Cancels a ParkRoutine left from a recent Hide. Without this, a Show 0.1 seconds after
        // Hide would see the menu moved away 0.15 seconds later.
        menu->StopAllRoutines();
        menu->transform()->SetLocalPosition(engine::Vector3::zero());
        UIMainControl::FadeIn(menu->canvasGroup.get(), 0.25f);
    }
}

void UIPauseMenu::Hide() {
    if (UIPauseMenu* menu = instance.get()) {
        UIMainControl::FadeOut(menu->canvasGroup.get(), 0.25f);
        menu->StartRoutine(menu->ParkRoutine());
    }
}

engine::Routine UIPauseMenu::ParkRoutine() {
    // Has to last as long as the fade started in Hide; a shorter wait would move the menu away
    // while it is still visible.
    co_await UIMainControl::WaitForRealSeconds(0.25f);
    transform()->SetLocalPosition(kOutOfSight);
}

void UIPauseMenu::OnResumeButton() {
    UIMainControl::ResumeGame();
}
void UIPauseMenu::OnRestartButton() {
    GameControl::RestartScene();
}
void UIPauseMenu::OnMenuButton() {
    GameControl::LoadMainMenu();
}

void UIGameOver::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("lbTitle", lbTitle);
    v.Field("buttonNext", buttonNext);
    v.Field("butRestart", butRestart);
    v.Field("butMenu", butMenu);
}

void UIGameOver::Awake() {
    Wire(buttonSubs, buttonNext, &UIGameOver::OnNextButton);
    Wire(buttonSubs, butRestart, &UIGameOver::OnRestartButton);
    Wire(buttonSubs, butMenu, &UIGameOver::OnMenuButton);
    instance = this;
    thisObj = gameObject();
    canvasGroup = GroupOf(gameObject());
    canvasGroup->alpha = 0;
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(transform())) {
        rect->SetAnchoredPosition({0, 0});
    }
    // Comes last, once the buttons, the instance and the group are set up for a later Show.
    gameObject()->SetActive(false);
}

void UIGameOver::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void UIGameOver::Show(bool won) {
    UIGameOver* panel = instance.get();
    if (panel == nullptr) {
        return;
    }
    if (engine::ui::Text* title = panel->lbTitle.get()) {
        title->text = won ? "Level Cleared!" : "Level Lost";
    }
    // The next button is switched off after a loss unless AlwaysShowNextButton is set. In the
    // other cases it keeps the state it already has.
    if (engine::GameObject* next = panel->buttonNext.get();
        next != nullptr && !won && !UIMainControl::AlwaysShowNextButton()) {
        next->SetActive(false);
    }
    UIMainControl::FadeIn(panel->canvasGroup.get(), 0.25f, panel->thisObj.get());
}

void UIGameOver::Hide() {
    if (UIGameOver* panel = instance.get()) {
        UIMainControl::FadeOut(panel->canvasGroup.get(), 0.25f, panel->thisObj.get());
    }
}

void UIGameOver::OnNextButton() {
    GameControl::LoadNextScene();
}
void UIGameOver::OnRestartButton() {
    GameControl::RestartScene();
}
void UIGameOver::OnMenuButton() {
    GameControl::LoadMainMenu();
}

}  // namespace game
