/*
 * Hands the group's alpha and flags to a field visitor, after the base behaviour's fields; it
 * applies none of them itself.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/GameObject.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("alpha", alpha);
    visitor.Field("interactable", interactable);
    visitor.Field("blocksRaycasts", blocksRaycasts);
    visitor.Field("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace engine::ui
