/*
 * Computes a mesh's extents and reorders its triangle indices so that faces agree with their
 * vertex normals.
 */
#include "platform/mesh/Mesh.h"

#include <algorithm>
#include <utility>

namespace engine {

void Mesh::Bounds(Vector3& min, Vector3& max) const {
    if (vertices.empty()) {
        min = max = Vector3::zero();
        return;
    }
    // Seeding from a real vertex keeps the origin out of the box.
    min = max = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        min = Vector3::Min(min, v.position);
        max = Vector3::Max(max, v.position);
    }
}

void Mesh::FixWinding() {
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const MeshVertex& a = vertices[indices[i]];
        const MeshVertex& b = vertices[indices[i + 1]];
        const MeshVertex& c = vertices[indices[i + 2]];
        Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
        Vector3 normal = a.normal + b.normal + c.normal;
        // Swapping two corners negates the cross product; a zero dot, as from a degenerate
        // triangle, leaves the order alone.
        if (Vector3::Dot(face, normal) < 0) {
            std::swap(indices[i + 1], indices[i + 2]);
        }
    }
}

}  // namespace engine
