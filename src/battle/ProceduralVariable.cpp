#include "battle/ProceduralVariable.h"

// Scaffold: bodies land with the component.
namespace game {

void ProceduralVariable::Fields(engine::FieldVisitor&) {}
float ProceduralVariable::GetValueAtWave(int) const {
    return startValue;
}

}  // namespace game
