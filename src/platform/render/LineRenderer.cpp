/*
 * Keeps a line's points and look, and gives the points in world space on demand. Points are stored
 * just as they were set; useWorldSpace is consulted only when they are read out, so flipping it
 * gives the same numbers a new meaning instead of converting them.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "platform/core/Debug.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LineRenderer)

LineRenderer::LineRenderer() {
    material_.shader = ShaderKind::Additive;
    positions = {Vector3::zero(), Vector3(0, 0, 1)};
}

void LineRenderer::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("positions", positions);
    visitor.Field("useWorldSpace", useWorldSpace);
    visitor.Field("startWidth", startWidth);
    visitor.Field("endWidth", endWidth);
    visitor.Field("startColor", startColor);
    visitor.Field("endColor", endColor);
    visitor.Field("material", material_);
}

void LineRenderer::SetPositionCount(int count) {
    // Clamping comes before the cast because a negative count would become a huge size. Growing
    // appends points at zero and shrinking drops them from the end.
    positions.resize(static_cast<std::size_t>(std::max(count, 0)), Vector3::zero());
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogWarning("LineRenderer on " + gameObject()->Path() + ": no point " +
                          std::to_string(index) + " among " + std::to_string(positionCount()));
        return;
    }
    positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        // Reads outside the list give zero without the warning that SetPosition logs.
        return Vector3::zero();
    }
    return positions[static_cast<std::size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    std::vector<Vector3> world;
    WorldPositions(world);
    return world;
}

void LineRenderer::WorldPositions(std::vector<Vector3>& out) const {
    // Working on a copy leaves the stored points untouched, and assign reuses the caller's
    // capacity.
    out.assign(positions.begin(), positions.end());
    if (!useWorldSpace) {
        for (Vector3& p : out) {
            p = transform()->TransformPoint(p);
        }
    }
}

}  // namespace engine
