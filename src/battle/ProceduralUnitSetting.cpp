#include "battle/ProceduralUnitSetting.h"

// Scaffold: bodies land with the component.
namespace game {

void ProceduralUnitSetting::Fields(engine::FieldVisitor&) {}

}  // namespace game
