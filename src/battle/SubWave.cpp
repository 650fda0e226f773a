#include "battle/SubWave.h"

// Scaffold: bodies land with the component.
namespace game {

void SubWave::Fields(engine::FieldVisitor&) {}

}  // namespace game
