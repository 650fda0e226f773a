#pragma once

// The first-person weapon screen: reticle, ammunition, reload progress and the
// touch buttons. It starts hidden and is shown by the controller when the
// hub announces first-person mode.

#include "platform/core/Event.h"
#include "platform/math/Vector2.h"
#include "platform/scene/GameObject.h"
#include "ui/UIObject.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class UIFPS : public engine::Behaviour {
    ENGINE_COMPONENT(UIFPS)
  public:
    static inline engine::Ref<UIFPS> instance;

    bool touchMode = false;
    engine::Ref<engine::GameObject> buttonGroupObj;
    engine::Ref<engine::GameObject> buttonFireObj;
    UIButton buttonExit;
    engine::Ref<engine::ui::Text> lbReloading;
    UIObject fpsItem;  // weapon icon and ammunition label
    engine::Ref<engine::GameObject> recticleObj;
    engine::Ref<engine::ui::RectTransform> recticleSpreadRectT;
    engine::Vector2 recticleSpreadDefaultSize = {0, 0};
    engine::Ref<engine::ui::Image> imgReloadProgress;
    engine::Ref<engine::GameObject> reloadProgressObj;
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    float scrollCD = 0;
    bool reloading = false;
    bool touchFiring = false;
    bool isOn = false;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Show();
    static void Hide();
    static bool IsOn();

  private:
    engine::Subscription reloadSub;
    engine::Subscription switchWeaponSub;
};

}  // namespace game
