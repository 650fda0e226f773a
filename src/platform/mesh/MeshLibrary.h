#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/mesh/Mesh.h"

namespace engine {

// The meshes renderers name: built-in primitives by name (the same sizes as
// most engines use: a unit cube, a sphere and a disc of diameter 1, a
// cylinder and a capsule of diameter 1 and height 2, a cone of diameter 1 and
// height 1, a 10 x 10 plane and a unit quad) or mesh files under the asset
// folder ("meshes/Turret.mesh"), or a mesh of a glTF model by the file's path
// and the mesh's name ("models/towers/GunJet1.glb#Turret"; the file is read
// once, for all its meshes). Each is made once per process and shared.
//
// The mesh file format is text, one record a line, '#' starts a comment:
//   v x y z nx ny nz u v     a vertex
//   f a b c                  a triangle of vertex numbers counted from 0
class MeshLibrary {
  public:
    // nullptr (with a warning, once per name, or once per model file that
    // cannot be read) when the name is neither a primitive nor a readable mesh
    // file nor a mesh of a readable model.
    static const Mesh* Get(std::string_view name);
    // A coarser copy of a round primitive (fewer segments and rings, the same
    // size) for objects that cover few pixels or only cast shadows; for any
    // other name the same as Get.
    static const Mesh* GetLowDetail(std::string_view name);
    // Coarser still (six segments around) for objects a few pixels across and
    // small shadow casters; for any name but a round primitive the same as Get.
    static const Mesh* GetTinyDetail(std::string_view name);
    static bool IsPrimitive(std::string_view name);
    static const std::vector<std::string>& PrimitiveNames();
    // Parses the text of a mesh file; the context names the file in errors.
    static Result<Mesh> Parse(std::string_view text, const std::string& context);
    // Drops every mesh (the renderer's copies stay until it is rebuilt).
    static void Reset();
};

}  // namespace engine
