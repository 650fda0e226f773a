#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    // Multiplies the renderer's material colour: white for primitives and mesh
    // files, the baked material colours for models.
    Color color = Color::white();
};

// Triangles on the CPU side: what the renderer uploads and what tests can
// inspect without GL. Triangles are wound so that Cross(b - a, c - a) points
// out of the surface (the renderer's front faces).
class Mesh {
  public:
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // Encloses a volume (every edge shared by two triangles facing away from
    // each other), so its back faces are never seen. Unknown for mesh files.
    bool closed = false;

    std::size_t triangleCount() const { return indices.size() / 3; }
    // Minimum and maximum corners of the vertices (zero for an empty mesh).
    void Bounds(Vector3& min, Vector3& max) const;
    // Turns every triangle whose face normal disagrees with its vertex normals.
    void FixWinding();
};

}  // namespace engine
