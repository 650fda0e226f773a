/*
 * Fades a CanvasGroup linearly to a target alpha, one step per frame of unscaled time, and then
 * calls an optional follow-up.
 */
#include "ui/PanelFade.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace game {

engine::Routine FadeGroup(engine::Ref<engine::ui::CanvasGroup> group, float to, float duration,
                          std::function<void()> then) {
    const float from = group ? group->alpha : to;
    float progress = 0;
    while (progress < 1) {
        // The group is looked up again after each wait; without one the timing still runs on and
        // `then` is still called.
        if (engine::ui::CanvasGroup* g = group.get()) {
            g->alpha = from + (to - from) * std::clamp(progress, 0.0f, 1.0f);
        }
        co_await engine::NextFrame();
        progress += engine::Time::unscaledDeltaTime() / duration;
    }
    // The last step may pass 1 and leave the loop before alpha is written, so the exact target is
    // set here.
    if (engine::ui::CanvasGroup* g = group.get()) {
        g->alpha = to;
    }
    if (then) {
        then();
    }
}

engine::ui::CanvasGroup* CanvasGroupOf(engine::GameObject* obj) {
    if (obj == nullptr) {
        return nullptr;
    }
    auto* group = obj->GetComponent<engine::ui::CanvasGroup>();
    return group != nullptr ? group : obj->AddComponent<engine::ui::CanvasGroup>();
}

}  // namespace game
