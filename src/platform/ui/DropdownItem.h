#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentType.h"
#include "platform/ui/PointerHandler.h"

namespace engine::ui {

class Dropdown;

// One entry of an open dropdown list, or (index −1) the screen-wide blocker
// behind the list that closes it.
class DropdownItem : public Behaviour, public PointerHandler {
    ENGINE_COMPONENT(DropdownItem)
  public:
    Ref<Dropdown> owner;
    int index = -1;

    // Listed so that a clone of an open list still answers its dropdown.
    void Fields(FieldVisitor& visitor) override;
    void OnPointerClick(const PointerEventData&) override;
};

}  // namespace engine::ui
