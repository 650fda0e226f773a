/*
 * At start, divides the object's world scale by the grid size to set its main texture's tiling.
 */
#include "battle/AutoAdjustGrid.h"

#include "platform/render/MeshRenderer.h"

namespace game {

ENGINE_REGISTER_COMPONENT(AutoAdjustGrid)

void AutoAdjustGrid::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("gridSize", gridSize);
}

void AutoAdjustGrid::Start() {
    engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
    // A gridSize of zero would divide by zero, so the tiling stays untouched.
    if (renderer == nullptr || gridSize <= 0) {
        return;
    }
    const engine::Vector3 scale = transform()->lossyScale();
    renderer->material().SetTextureScale("_MainTex", {scale.x / gridSize, scale.z / gridSize});
}

}  // namespace game
