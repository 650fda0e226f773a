#pragma once

// What the frame's mesh renderers become before any GL call: batches of
// instances with the level of detail chosen per object, the shadow casters
// with their coarse copies, and the transparent meshes. Plain C++, so the
// choices can be checked without a GL context.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/Vector3.h"

namespace engine {

class Camera;
class Mesh;
class SceneRenderables;
struct MeshVertex;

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
    bool operator==(const MeshBatchKey& o) const = default;
};

// A batch's instances are `count` consecutive ones of MeshDrawList::instances
// from `offset`.
struct MeshBatch {
    MeshBatchKey key;
    std::size_t offset = 0;
    std::size_t count = 0;
    float largest = 0;  // the largest instance's bounding radius
};

// The shadow pass needs only the mesh (always a coarse copy) and the model
// matrices.
struct ShadowCasterBatch {
    const Mesh* mesh;
    std::size_t offset = 0;
    std::size_t count = 0;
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

    std::span<const MeshInstance> InstancesOf(const MeshBatch& batch) const {
        return {instances.data() + batch.offset, batch.count};
    }
    std::span<const MeshInstance> InstancesOf(const ShadowCasterBatch& batch) const {
        return {instances.data() + batch.offset, batch.count};
    }
};

// The casters a shadow map was drawn with, kept to tell whether the next
// frame's would draw the same map.
struct DrawnCasters {
    std::vector<ShadowCasterBatch> batches;
    std::vector<MeshInstance> instances;  // the batches' offsets point here

    void Keep(const MeshDrawList& list);
};

// What a draw reads of a mesh's vertices: everything; all but the texture
// coordinates (an untextured draw); or the position alone (the shadow pass).
enum class VertexUse { All, Untextured, Depth };

// The mesh's triangles over as few vertices as the use allows: vertices that
// differ only in what the use does not read become one. A sphere's poles and
// seam repeat their points for the texture coordinates alone, and a cube's
// faces repeat its corners for their normals; a CPU renderer transforms every
// vertex it is given, so shared ones spare it the repeats.
void ShareVertices(const Mesh& mesh, VertexUse use, std::vector<MeshVertex>& vertices,
                   std::vector<std::uint32_t>& indices);

// The name a material's texture is drawn with (a GL texture in the renderer).
using TextureLookup = std::function<std::uint32_t(const std::string& name)>;

// Builds the draw list from every enabled mesh renderer of the frame, and
// remembers each mesh's bounds between frames. Its lists are kept between
// frames too, so a steady frame builds without allocating.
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
    // scene order. The detail follows scene.detailCamera().
    void Build(const SceneRenderables& scene, int pictureHeight, int shadowMapSize,
               const TextureLookup& texture, MeshDrawList& out);

    // Whether every caster of `now` is within `texel` world units of where
    // `drawn` has it: the same meshes and counts, and no point of any mesh
    // moved by more.
    bool CastersStill(const MeshDrawList& now, const DrawnCasters& drawn, float texel);

    const Bounds& BoundsOf(const Mesh& mesh);

  private:
    struct KeyHash {
        std::size_t operator()(const MeshBatchKey& key) const;
    };
    // One instance waiting for its batch's place in the frame's buffer.
    struct Pending {
        std::size_t batch;  // in the order the batches were met
        MeshInstance instance;
    };

    // The frame's batch for the key, or the caster batch for the mesh,
    // counted one instance larger.
    std::size_t BatchFor(const MeshBatchKey& key, float radius, MeshDrawList& out);
    std::size_t CasterFor(const Mesh* mesh, MeshDrawList& out);
    // Orders the batches and puts every pending instance in the buffer.
    void PlaceInstances(MeshDrawList& out);

    std::unordered_map<const Mesh*, Bounds> bounds_;
    // Every batch key and caster mesh met so far gets a slot for good; a
    // slot's batch this frame, or kNone, is in the frame arrays below.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::unordered_map<MeshBatchKey, std::size_t, KeyHash> batchSlots_;
    std::unordered_map<const Mesh*, std::size_t> casterSlots_;
    std::vector<std::size_t> batchOfSlot_, casterOfSlot_;
    std::vector<Pending> opaque_, casters_;
    std::vector<std::size_t> cursor_;  // the next free instance of each batch
};

}  // namespace engine
