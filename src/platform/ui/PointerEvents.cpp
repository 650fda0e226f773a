/*
 * Registers PointerEvents as a component; its forwarding handlers are inline in the header.
 */
#include "platform/ui/PointerEvents.h"

#include "platform/scene/GameObject.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(PointerEvents)

}  // namespace engine::ui
