#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"

namespace engine::ui {

// Settings for a whole subtree: its alpha multiplies every graphic below, a
// group that is not interactable makes every control below inert, and one
// that does not block raycasts lets the pointer through everything below.
// Nested groups multiply their alphas and AND their flags, unless a group
// ignores its parents.
class CanvasGroup : public Behaviour {
    ENGINE_COMPONENT(CanvasGroup)
  public:
    void Fields(FieldVisitor& visitor) override;

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace engine::ui
