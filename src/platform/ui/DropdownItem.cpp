/*
 * Passes a click on part of an open list to the owning Dropdown: a negative index closes the list,
 * any other selects that option. Without an owner the click does nothing.
 */
#include "platform/ui/DropdownItem.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Dropdown.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(DropdownItem)

void DropdownItem::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("owner", owner);
    visitor.Field("index", index);
}

void DropdownItem::OnPointerClick(const PointerEventData&) {
    if (Dropdown* dropdown = owner.get()) {
        if (index < 0) {
            dropdown->Hide();
        } else {
            dropdown->OnItemClicked(index);
        }
    }
}

}  // namespace engine::ui
