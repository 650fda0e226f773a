#include "battle/Wave.h"

// Scaffold: bodies land with the component.
namespace game {

void Wave::Fields(engine::FieldVisitor&) {}
float Wave::CalculateSpawnDuration() const {
    return 0;
}
Wave Wave::Clone() const {
    return *this;
}

}  // namespace game
