/*
 * Registers RectMask2D, a component with no fields or methods of its own.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/scene/GameObject.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(RectMask2D)

}  // namespace engine::ui
