/*
 * Shows short messages using a pool of items cloned from one scene object. A message arrives from
 * Rampart's event or a direct DisplayMessage call, takes an inactive item and starts
 * DisplayRoutine, which zooms it, holds it and fades it out through UIMainControl. Being inactive
 * is the sole mark of a free item, so the deactivation at the end of the fade returns it to the
 * pool. Start has to fill the pool before anything can be shown.
 */
#include "ui/UIMessage.h"

#include <algorithm>

#include "battle/Rampart.h"
#include "platform/runtime/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UI.h"
#include "ui/UIMainControl.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIMessage)

void UIMessage::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("messageObj", messageObj);
    v.Field("scale", scale);
    v.Field("scaleZoomed", scaleZoomed);
}

void UIMessage::Awake() {
    instance = this;
    transform()->SetLocalPosition(engine::Vector3::zero());
}

void UIMessage::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void UIMessage::OnEnable() {
    messageSub =
        Rampart::onGameMessageE.Subscribe([](const std::string& msg) { DisplayMessage(msg); });
}

void UIMessage::OnDisable() {
    messageSub.Reset();
}

UIMsgItem UIMessage::MakeItem(engine::GameObject* obj) {
    UIMsgItem item;
    item.rootObj = obj;
    item.rectT = dynamic_cast<engine::ui::RectTransform*>(obj->transform());
    item.label = obj->GetComponent<engine::ui::Text>();
    engine::ui::CanvasGroup* group = obj->GetComponent<engine::ui::CanvasGroup>();
    // The fades work on a group's alpha, so an item without a group is given one.
    item.canvasG = group != nullptr ? group : obj->AddComponent<engine::ui::CanvasGroup>();
    return item;
}

void UIMessage::Start() {
    engine::GameObject* source = messageObj.get();
    if (source == nullptr) {
        return;
    }
    msgList.clear();
    msgList.push_back(MakeItem(source));
    // Counts from 1 because the source object is itself the first item; the clones are
    // TextMessage2 to TextMessage15.
    for (int i = 1; i < kPoolSize; ++i) {
        msgList.push_back(MakeItem(UI::Clone(source, "TextMessage" + std::to_string(i + 1))));
    }
    for (UIMsgItem& item : msgList) {
        item.rootObj->SetActive(false);
    }
}

void UIMessage::DisplayMessage(const std::string& msg) {
    UIMessage* self = instance.get();
    // The message is dropped, not queued, when there is no active instance or Start has not yet
    // filled the pool.
    if (self == nullptr || !self->gameObject()->activeInHierarchy() || self->msgList.empty() ||
        !self->msgList.front().rootObj) {
        return;
    }
    UIMsgItem* free = nullptr;
    for (UIMsgItem& item : self->msgList) {
        if (item.rootObj && !item.rootObj->activeSelf()) {
            free = &item;
            break;
        }
    }
    // With all 15 items showing, the pool grows by TextMessage16 and keeps it. The pointer is
    // taken after the push, which may move the elements.
    if (free == nullptr) {
        engine::GameObject* clone =
            UI::Clone(self->msgList.front().rootObj.get(),
                      "TextMessage" + std::to_string(self->msgList.size() + 1));
        self->msgList.push_back(self->MakeItem(clone));
        free = &self->msgList.back();
    }
    if (engine::ui::Text* label = free->label.get()) {
        label->text = msg;
    }
    // Passes the object's reference, not a pointer to the pool entry, which could dangle if the
    // pool grows while the routine waits.
    self->StartRoutine(self->DisplayRoutine(free->rootObj));
}

engine::Routine UIMessage::DisplayRoutine(engine::Ref<engine::GameObject> item) {
    if (!item) {
        co_return;
    }
    item->transform()->SetAsFirstSibling();
    engine::ui::CanvasGroup* group = item->GetComponent<engine::ui::CanvasGroup>();
    UIMainControl::FadeIn(group, 0.1f, item.get());
    StartRoutine(ScaleRoutine(item->transform(), scale, scaleZoomed, 0.1f));
    co_await UIMainControl::WaitForRealSeconds(0.1f);
    // The object may have been destroyed during the wait, so it is tested after each one.
    if (!item) {
        co_return;
    }
    // Not awaited: the 0.25 second shrink runs inside the 0.8 second hold. With the fades of 0.1
    // and 1.0 seconds, an item is busy for about 1.9 seconds.
    StartRoutine(ScaleRoutine(item->transform(), scaleZoomed, scale, 0.25f));
    co_await UIMainControl::WaitForRealSeconds(0.8f);
    if (!item) {
        co_return;
    }
    UIMainControl::FadeOut(item->GetComponent<engine::ui::CanvasGroup>(), 1.0f, item.get());
}

engine::Routine UIMessage::ScaleRoutine(engine::Ref<engine::Transform> t, engine::Vector3 from,
                                        engine::Vector3 to, float duration) {
    float progress = 0;
    while (progress < 1) {
        if (engine::Transform* target = t.get()) {
            // Halfway from 1 to 1.25 the scale is 1.125. The last pass stops short of the target,
            // which is set exactly after the loop.
            target->SetLocalScale(engine::Vector3::Lerp(from, to, std::min(progress, 1.0f)));
        } else {
            co_return;
        }
        progress += duration > 0 ? engine::Time::unscaledDeltaTime() / duration : 1.0f;
        co_await engine::NextFrame();
    }
    if (engine::Transform* target = t.get()) {
        target->SetLocalScale(to);
    }
}

}  // namespace game
