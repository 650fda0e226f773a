/*
 * Drives the interface's pointer input by calling UiSystem::ProcessInput from its Update.
 */
#include "platform/ui/EventSystem.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(EventSystem)

void EventSystem::Update() {
    UiSystem::ProcessInput();
}

}  // namespace engine::ui
