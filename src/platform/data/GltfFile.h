#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

// A model file as the engine uses it, already in the engine's left-handed
// frame: glTF's right-handed one is mirrored in X (positions, normals and
// translations negate x; rotations (x, y, z, w) become (x, -y, -z, w)), and
// triangles are turned so that Cross(b - a, c - a) points out of the surface,
// as Mesh keeps them. Plain data: the mesh layer makes Meshes of the meshes,
// the scene loader makes objects of the nodes.
struct GltfVertex {
    Vector3 position;
    Vector3 normal;
    // The primitive's material colour (base colour factor) times COLOR_0.
    Color color = Color::white();
};

// One glTF mesh, its triangle primitives merged into one list.
struct GltfMesh {
    std::string name;  // the glTF name, or the mesh's index when it has none
    std::vector<GltfVertex> vertices;
    std::vector<std::uint32_t> indices;
};

struct GltfNode {
    std::string name;  // the glTF name, or "Node<index>" when it has none
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    int mesh = -1;              // into GltfModel::meshes, or -1
    std::vector<int> children;  // into GltfModel::nodes
};

struct GltfModel {
    // The nodes of the default scene (or the first one), each once: a tree.
    std::vector<GltfNode> nodes;
    std::vector<int> roots;  // into nodes
    std::vector<GltfMesh> meshes;
};

// Reads binary glTF (.glb) and text glTF (.gltf) whose buffers are embedded
// (data URIs); files beside it are not read, and images are skipped (models
// carry their colours in materials). Only triangles, and of the attributes
// POSITION, NORMAL (flat normals when missing) and COLOR_0. Every failure is
// an error naming the file, and the mesh or node at fault: nothing in a
// broken file may crash the reader.
class GltfFile {
  public:
    // Read through TextFile, under its size cap.
    static Result<GltfModel> Read(const std::string& path);
    // The same for bytes already in memory; `file` names them in errors.
    static Result<GltfModel> Parse(std::string_view bytes, const std::string& file);
};

}  // namespace engine
