/*
 * Registers the row layout component, whose Compute override is defined inline in its class.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup)

}  // namespace engine::ui
