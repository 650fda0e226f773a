#pragma once

// What the frame's mesh renderers become before any GL call: batches of
// instances with the level of detail chosen per object, the shadow casters
// with their coarse copies, and the transparent meshes. Plain C++, so the
// choices can be checked without a GL context.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/Vector3.h"

namespace engine {

class Camera;
class Mesh;

// One drawn mesh renderer as the mesh shader reads it, column-major.
struct MeshInstance {
    float model[16];
    float color[4];
    float uvScaleOffset[4];
};
static_assert(sizeof(MeshInstance) == 24 * sizeof(float));

// What one draw call shares: instances differ only in matrix and colour.
struct MeshBatchKey {
    const Mesh* mesh;
    int shader;             // a ShaderKind
    std::uint32_t texture;  // what the texture lookup gave for the material's texture
    bool castShadows;
    bool receiveShadows;
    bool operator<(const MeshBatchKey& o) const;
};

struct MeshBatch {
    MeshBatchKey key;
    std::vector<MeshInstance> instances;
    std::size_t offset = 0;  // first instance in MeshDrawList::instances
    float largest = 0;       // the largest instance's bounding radius
};

// The shadow pass needs only the mesh (always a coarse copy) and the model
// matrices.
struct ShadowCasterBatch {
    const Mesh* mesh;
    std::vector<MeshInstance> instances;
    std::size_t offset = 0;
};

struct TransparentMesh {
    MeshBatchKey key;
    MeshInstance instance;
    Vector3 position;  // the object's, for sorting back to front
    std::size_t offset = 0;
};

struct MeshDrawList {
    // The camera the level of detail was chosen for and the shadows follow,
    // or nullptr; a view for this frame only.
    Camera* detailCamera = nullptr;
    std::vector<MeshBatch> opaque;  // largest instance first
    std::vector<ShadowCasterBatch> casters;
    std::vector<TransparentMesh> transparent;  // in scene order; each camera sorts them
    // Every instance in one buffer for the frame: the opaque batches, the
    // casters, then the transparent meshes, at the offsets recorded above.
    std::vector<MeshInstance> instances;
};

// The camera the frame's level of detail and shadows follow: the main
// camera, else the one drawn last.
Camera* DetailCamera();

// The name a material's texture is drawn with (a GL texture in the renderer).
using TextureLookup = std::function<std::uint32_t(const std::string& name)>;

// Builds the draw list from every enabled mesh renderer of the loaded scenes,
// and remembers each mesh's bounds between frames.
class MeshDrawListBuilder {
  public:
    // Centre and half size of a mesh's bounding box.
    struct Bounds {
        Vector3 center;
        Vector3 extents;
    };

    // The level of detail follows how many pixels of the picture's height an
    // object covers; which objects cast shadows follows how many texels of the
    // square shadow map (shadowMapSize texels across twice the scene's shadow
    // distance) they cover. Textures are looked up once per renderer, in
    // scene order.
    void Build(int pictureHeight, int shadowMapSize, const TextureLookup& texture,
               MeshDrawList& out);

    // Whether every caster is within `texel` world units of where `drawn`
    // (the casters a shadow map was drawn with) has it: the same meshes and
    // counts, and no point of any mesh moved by more.
    bool CastersStill(const std::vector<ShadowCasterBatch>& now,
                      const std::vector<ShadowCasterBatch>& drawn, float texel);

    const Bounds& BoundsOf(const Mesh& mesh);

  private:
    std::unordered_map<const Mesh*, Bounds> bounds_;
};

}  // namespace engine
