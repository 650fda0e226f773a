/*
 * Hands the base fields, the mesh name, both shadow flags and the private material to a visitor by
 * name.
 */
#include "platform/render/MeshRenderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("mesh", mesh);
    visitor.Field("castShadows", castShadows);
    visitor.Field("receiveShadows", receiveShadows);
    visitor.Field("material", material_);
}

}  // namespace engine
