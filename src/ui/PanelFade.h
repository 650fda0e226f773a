#pragma once

// The show and hide fades of the battle panels: a transparency group moved to
// a target alpha over a duration of real time (so panels finish fading while
// the game is paused), then an optional step such as parking the panel.

#include <functional>

#include "platform/core/Object.h"
#include "platform/runtime/Routine.h"

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
}
}  // namespace engine

namespace game {

// Run as a routine of the panel's behaviour; `then` runs after the last step.
engine::Routine FadeGroup(engine::Ref<engine::ui::CanvasGroup> group, float to, float duration,
                          std::function<void()> then);

// The object's transparency group, added when it has none; nullptr for no object.
engine::ui::CanvasGroup* CanvasGroupOf(engine::GameObject* obj);

}  // namespace game
