/*
 * Registers the blur component and passes its settings to a field visitor, after Behaviour's own.
 */
#include "platform/render/BlurEffect.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BlurEffect)

void BlurEffect::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("blurSize", blurSize);
    visitor.Field("blurIterations", blurIterations);
}

}  // namespace engine
