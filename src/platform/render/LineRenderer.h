#pragma once

#include <vector>

#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"

namespace engine {

// A ribbon through a list of points that always faces the camera: beams,
// aiming lines. Width and colour run from the first point to the last.
class LineRenderer : public Behaviour {
    ENGINE_COMPONENT(LineRenderer)
  public:
    LineRenderer();

    std::vector<Vector3> positions;
    // World points, or points in the object's own space (moving with it).
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();

    void Fields(FieldVisitor& visitor) override;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    // Indices outside the list are warned about and ignored.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    // The points in world space, whatever useWorldSpace says.
    std::vector<Vector3> WorldPositions() const;
    // The same into a list the caller keeps (its old content is replaced).
    void WorldPositions(std::vector<Vector3>& out) const;

    Material& material() { return material_; }
    const Material& material() const { return material_; }

  private:
    Material material_;
};

}  // namespace engine
