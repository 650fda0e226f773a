/*
 * Registers the component; its layout code is in the header.
 */
#include "platform/ui/VerticalLayoutGroup.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup)

}  // namespace engine::ui
