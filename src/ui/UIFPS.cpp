/*
 * Prepares the first-person screen and fades it in and out. Awake collects the parts, wires the
 * fire button and leaves the screen invisible and inactive. Show and Hide then switch the isOn
 * flag, block or restore the main input and start the fade. Reload and weapon events set the
 * reloading flag, but just while the component is enabled.
 */
#include "ui/UIFPS.h"

#include "battle/Rampart.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIItemCallback.h"
#include "ui/UIMainControl.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIFPS)

void UIFPS::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("touchMode", touchMode);
    v.Field("buttonGroupObj", buttonGroupObj);
    v.Field("buttonFireObj", buttonFireObj);
    v.Field("buttonExit", buttonExit);
    v.Field("lbReloading", lbReloading);
    v.Field("fpsItem", fpsItem);
    v.Field("recticleObj", recticleObj);
    v.Field("recticleSpreadRectT", recticleSpreadRectT);
    v.Field("imgReloadProgress", imgReloadProgress);
}

void UIFPS::Awake() {
    instance = this;
    thisObj = gameObject();
    canvasGroup = GetComponent<engine::ui::CanvasGroup>();
    if (!canvasGroup) {
        canvasGroup = gameObject()->AddComponent<engine::ui::CanvasGroup>();
    }
    buttonExit.Init();
    fpsItem.Init();
    if (engine::ui::RectTransform* spread = recticleSpreadRectT.get()) {
        // Taken before the spread changes, so that the reticle's resting size stays known.
        recticleSpreadDefaultSize = spread->sizeDelta();
    }
    if (engine::ui::Image* progress = imgReloadProgress.get()) {
        // The object kept is the image's parent, so the progress image can be switched together
        // with what surrounds it.
        engine::Transform* parent = progress->transform()->parent();
        reloadProgressObj = parent != nullptr ? parent->gameObject() : nullptr;
    }
    if (engine::GameObject* fire = buttonFireObj.get()) {
        UIObject fireItem(fire);
        // touchFiring is true from press to release. The handlers go through instance and capture
        // nothing, as fireItem ends with this block.
        fireItem.itemCallback->SetDownCallback([](engine::GameObject*, int) {
            if (UIFPS* fps = instance.get()) {
                fps->touchFiring = true;
            }
        });
        fireItem.itemCallback->SetUpCallback([](engine::GameObject*, int) {
            if (UIFPS* fps = instance.get()) {
                fps->touchFiring = false;
            }
        });
    }
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(transform())) {
        rect->SetAnchoredPosition({0, 0});
    }
    // Comes last, after the parts have been looked up. The object is inactive from here on, so
    // Show passes thisObj to FadeIn along with the group.
    canvasGroup->alpha = 0;
    gameObject()->SetActive(false);
}

void UIFPS::Start() {
    if (engine::GameObject* group = buttonGroupObj.get()) {
        group->SetActive(touchMode);
    }
}

void UIFPS::OnEnable() {
    reloadSub = Rampart::onFPSReloadE.Subscribe([this](bool flag) { reloading = flag; });
    // A reload belongs to the weapon that was in hand, so switching ends the state without waiting
    // for a reload event.
    switchWeaponSub = Rampart::onFPSSwitchWeaponE.Subscribe([this] { reloading = false; });
}

void UIFPS::OnDisable() {
    reloadSub.Reset();
    switchWeaponSub.Reset();
}

void UIFPS::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void UIFPS::Show() {
    UIFPS* fps = instance.get();
    if (fps == nullptr) {
        return;
    }
    // Reload events are not heard while the screen is disabled, so a flag left from the last time
    // must not carry over.
    fps->reloading = false;
    if (engine::ui::Text* label = fps->lbReloading.get()) {
        label->text.clear();
    }
    fps->isOn = true;
    if (engine::GameObject* exit = fps->buttonExit.rootObj.get()) {
        exit->SetActive(true);
    }
    // Paired with EnableInput in Hide; a Show without a later Hide leaves the main input off.
    UIMainControl::DisableInput();
    UIMainControl::FadeIn(fps->canvasGroup.get(), 0.25f, fps->thisObj.get());
}

void UIFPS::Hide() {
    UIFPS* fps = instance.get();
    if (fps == nullptr) {
        return;
    }
    // Cleared at once and not after the 0.25 second fade, so IsOn is already false while the
    // screen is still fading.
    fps->isOn = false;
    UIMainControl::EnableInput();
    UIMainControl::FadeOut(fps->canvasGroup.get(), 0.25f, fps->thisObj.get());
}

bool UIFPS::IsOn() {
    // Also false when no screen exists, so callers need not test instance first.
    return instance && instance->isOn;
}

}  // namespace game
