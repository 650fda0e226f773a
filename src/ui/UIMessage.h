#pragma once

// The stack of short on-screen messages: refusals of the battle ("Insufficient
// Resource") and other notices, each zoomed in, held, and faded out.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace engine::ui {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

struct UIMsgItem {
    engine::Ref<engine::GameObject> rootObj;
    engine::Ref<engine::ui::RectTransform> rectT;
    engine::Ref<engine::ui::Text> label;           // on the root
    engine::Ref<engine::ui::CanvasGroup> canvasG;  // on the root, added when missing
};

class UIMessage : public engine::Behaviour {
    ENGINE_COMPONENT(UIMessage)
  public:
    static inline engine::Ref<UIMessage> instance;
    static constexpr int kPoolSize = 15;

    engine::Ref<engine::GameObject> messageObj;
    std::vector<UIMsgItem> msgList;
    engine::Vector3 scale = {1, 1, 1};
    engine::Vector3 scaleZoomed = {1.25f, 1.25f, 1.25f};

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void DisplayMessage(const std::string& msg);

  private:
    UIMsgItem MakeItem(engine::GameObject* obj);
    engine::Routine DisplayRoutine(engine::Ref<engine::GameObject> item);
    engine::Routine ScaleRoutine(engine::Ref<engine::Transform> t, engine::Vector3 from,
                                 engine::Vector3 to, float duration);

    engine::Subscription messageSub;
};

}  // namespace game
