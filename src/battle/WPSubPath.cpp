/*
 * Registers the component and adds its points to the base fields.
 */
#include "battle/WPSubPath.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WPSubPath)

void WPSubPath::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("posList", posList);
}

}  // namespace game
