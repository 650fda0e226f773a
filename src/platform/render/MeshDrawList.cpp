#include "platform/render/MeshDrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/math/Mathf.h"
#include "platform/math/Matrix4x4.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderables.h"

namespace engine {

namespace {

// Round meshes whose bounding sphere is smaller than this many pixels of
// radius on the picture are drawn with their low-detail copy: below it the
// two outlines differ by less than a pixel.
constexpr float kLowDetailPixels = 14;

// Below this many pixels of radius the six-sided copy is used instead.
constexpr float kTinyDetailPixels = 6;

// Casters whose bounding sphere has a smaller radius than this many shadow
// map texels cast no shadow; those under the second figure cast it from
// their six-sided copy, since the shadow map's filtering blurs any finer
// outline away.
constexpr float kSmallestCasterTexels = 4;
constexpr float kTinyCasterTexels = 8;

// The radius of a sphere around the box of these half sizes after the
// matrix's rotation and scale: squashed and stretched objects get their own
// size rather than that of their longest axis all round.
float TransformedRadius(const Matrix4x4& m, const Vector3& extents) {
    const float* v = m.values;
    float x = (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) * extents.x * extents.x;
    float y = (v[4] * v[4] + v[5] * v[5] + v[6] * v[6]) * extents.y * extents.y;
    float z = (v[8] * v[8] + v[9] * v[9] + v[10] * v[10]) * extents.z * extents.z;
    return std::sqrt(x + y + z);
}

MeshInstance MakeInstance(const Matrix4x4& model, const Material& material) {
    MeshInstance instance;
    std::memcpy(instance.model, model.values, sizeof instance.model);
    Color c = material.drawColor();
    instance.color[0] = c.r;
    instance.color[1] = c.g;
    instance.color[2] = c.b;
    instance.color[3] = c.a;
    instance.uvScaleOffset[0] = material.mainTextureScale.x;
    instance.uvScaleOffset[1] = material.mainTextureScale.y;
    instance.uvScaleOffset[2] = material.mainTextureOffset.x;
    instance.uvScaleOffset[3] = material.mainTextureOffset.y;
    return instance;
}

}  // namespace

std::size_t MeshDrawListBuilder::KeyHash::operator()(const MeshBatchKey& key) const {
    std::size_t h = std::hash<const Mesh*>()(key.mesh);
    auto mix = [&h](std::size_t value) {
        h ^= value + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    };
    mix(static_cast<std::size_t>(key.shader));
    mix(key.texture);
    mix((key.castShadows ? 2u : 0u) | (key.receiveShadows ? 1u : 0u));
    return h;
}

void ShareVertices(const Mesh& mesh, VertexUse use, std::vector<MeshVertex>& vertices,
                   std::vector<std::uint32_t>& indices) {
    vertices.clear();
    indices.clear();
    if (use == VertexUse::All) {
        vertices = mesh.vertices;
        indices = mesh.indices;
        return;
    }
    // What the use reads of a vertex: the position, then the normal and
    // colour unless only depth is drawn; to 1/65536, since a pole or seam
    // computed from the sine of pi or two pi lies a rounding error off its
    // twin.
    using Read = std::array<long, 10>;
    auto read = [use](const MeshVertex& v) {
        auto q = [](float value) { return std::lround(static_cast<double>(value) * 65536.0); };
        Read r{q(v.position.x), q(v.position.y), q(v.position.z)};
        if (use == VertexUse::Untextured) {
            r = {q(v.position.x), q(v.position.y), q(v.position.z), q(v.normal.x), q(v.normal.y),
                 q(v.normal.z),   q(v.color.r),    q(v.color.g),    q(v.color.b),  q(v.color.a)};
        }
        return r;
    };
    std::map<Read, std::uint32_t> shared;
    std::vector<std::uint32_t> remap(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        auto [it, added] =
            shared.try_emplace(read(mesh.vertices[i]), static_cast<std::uint32_t>(vertices.size()));
        if (added) {
            vertices.push_back(mesh.vertices[i]);
        }
        remap[i] = it->second;
    }
    indices.reserve(mesh.indices.size());
    for (std::uint32_t index : mesh.indices) {
        indices.push_back(remap[index]);
    }
}

void DrawnCasters::Keep(const MeshDrawList& list) {
    batches.clear();
    instances.clear();
    for (const ShadowCasterBatch& batch : list.casters) {
        std::span<const MeshInstance> from = list.InstancesOf(batch);
        batches.push_back({batch.mesh, instances.size(), batch.count});
        instances.insert(instances.end(), from.begin(), from.end());
    }
}

const MeshDrawListBuilder::Bounds& MeshDrawListBuilder::BoundsOf(const Mesh& mesh) {
    if (auto it = bounds_.find(&mesh); it != bounds_.end()) {
        return it->second;
    }
    Vector3 min, max;
    mesh.Bounds(min, max);
    Bounds bounds{(min + max) * 0.5f, (max - min) * 0.5f};
    return bounds_.emplace(&mesh, bounds).first->second;
}

std::size_t MeshDrawListBuilder::BatchFor(const MeshBatchKey& key, float radius,
                                          MeshDrawList& out) {
    // try_emplace makes no node for a key already there (emplace would).
    auto [slot, added] = batchSlots_.try_emplace(key, batchOfSlot_.size());
    if (added) {
        batchOfSlot_.push_back(kNone);
    }
    std::size_t& batch = batchOfSlot_[slot->second];
    if (batch == kNone) {
        batch = out.opaque.size();
        out.opaque.push_back(MeshBatch{key, 0, 0, 0});
    }
    out.opaque[batch].count += 1;
    out.opaque[batch].largest = std::max(out.opaque[batch].largest, radius);
    return batch;
}

std::size_t MeshDrawListBuilder::CasterFor(const Mesh* mesh, MeshDrawList& out) {
    auto [slot, added] = casterSlots_.try_emplace(mesh, casterOfSlot_.size());
    if (added) {
        casterOfSlot_.push_back(kNone);
    }
    std::size_t& batch = casterOfSlot_[slot->second];
    if (batch == kNone) {
        batch = out.casters.size();
        out.casters.push_back(ShadowCasterBatch{mesh, 0, 0});
    }
    out.casters[batch].count += 1;
    return batch;
}

void MeshDrawListBuilder::Build(const SceneRenderables& scene, int pictureHeight, int shadowMapSize,
                                const TextureLookup& texture, MeshDrawList& out) {
    out.opaque.clear();
    out.casters.clear();
    out.transparent.clear();
    out.instances.clear();
    opaque_.clear();
    casters_.clear();
    std::fill(batchOfSlot_.begin(), batchOfSlot_.end(), kNone);
    std::fill(casterOfSlot_.begin(), casterOfSlot_.end(), kNone);
    out.detailCamera = scene.detailCamera();
    // Pixels per world unit at one unit of distance in front of the camera.
    Vector3 eye;
    float focalPixels = 0;
    if (Camera* camera = out.detailCamera) {
        eye = camera->transform()->position();
        focalPixels = static_cast<float>(pictureHeight) * 0.5f /
                      std::tan(camera->fieldOfView * Mathf::Deg2Rad * 0.5f);
    }
    // Objects whose shadow would cover only a few texels of the shadow map
    // (a creep's head, a bolt) cast none: a blot that small does not read as
    // a shadow, and each caster costs the shadow pass as much as a large one.
    const float shadowTexel =
        2 * scene.settings().shadowDistance / static_cast<float>(shadowMapSize);
    const float smallestCaster = kSmallestCasterTexels * shadowTexel;
    const float tinyCaster = kTinyCasterTexels * shadowTexel;
    for (MeshRenderer* renderer : scene.meshes) {
        if (!renderer->enabled()) {
            continue;
        }
        const Mesh* mesh = MeshLibrary::Get(renderer->mesh);
        if (mesh == nullptr || mesh->indices.empty()) {
            continue;
        }
        const Material& material = renderer->material();
        const Matrix4x4 model = renderer->transform()->localToWorldMatrix();
        const Mesh* low = MeshLibrary::GetLowDetail(renderer->mesh);
        const Mesh* tiny = MeshLibrary::GetTinyDetail(renderer->mesh);
        const Bounds& bounds = BoundsOf(*mesh);
        const float radius = TransformedRadius(model, bounds.extents);
        if (low != mesh && focalPixels > 0) {
            float distance = (model.MultiplyPoint(bounds.center) - eye).magnitude();
            float pixels = radius * focalPixels / std::max(distance, 1e-3f);
            if (pixels < kTinyDetailPixels) {
                mesh = tiny;
            } else if (pixels < kLowDetailPixels) {
                mesh = low;
            }
        }
        MeshBatchKey key{mesh, static_cast<int>(material.shader), texture(material.mainTexture),
                         renderer->castShadows, renderer->receiveShadows};
        MeshInstance instance = MakeInstance(model, material);
        if (material.isTransparent()) {
            out.transparent.push_back({key, instance, renderer->transform()->position(), 0});
            continue;
        }
        opaque_.push_back({BatchFor(key, radius, out), instance});
        if (renderer->castShadows && radius >= smallestCaster) {
            casters_.push_back({CasterFor(radius < tinyCaster ? tiny : low, out), instance});
        }
    }
    PlaceInstances(out);
}

void MeshDrawListBuilder::PlaceInstances(MeshDrawList& out) {
    // The largest first: their many pixels keep a CPU renderer's workers
    // busy while the drawing thread still bins the many small objects'
    // triangles. Drawing them last, for the depth test to reject the ground
    // under the objects, saves less shading than it loses in that overlap.
    // Equal sizes keep the order the batches were met in: std::sort with
    // that order as the tie-break, since stable_sort would allocate.
    for (std::size_t i = 0; i < out.opaque.size(); ++i) {
        out.opaque[i].offset = i;
    }
    std::sort(out.opaque.begin(), out.opaque.end(), [](const MeshBatch& a, const MeshBatch& b) {
        return a.largest != b.largest ? a.largest > b.largest : a.offset < b.offset;
    });
    // Each batch's instances in scene order, the batches one after another:
    // the opaque ones, the casters, then the transparent meshes.
    std::size_t total = 0;
    cursor_.assign(out.opaque.size(), 0);
    for (MeshBatch& batch : out.opaque) {
        cursor_[batch.offset] = total;  // indexed by the first-met order of the items
        batch.offset = total;
        total += batch.count;
    }
    out.instances.resize(total + casters_.size() + out.transparent.size());
    for (const Pending& item : opaque_) {
        out.instances[cursor_[item.batch]++] = item.instance;
    }
    cursor_.clear();
    for (ShadowCasterBatch& batch : out.casters) {
        batch.offset = total;
        cursor_.push_back(total);
        total += batch.count;
    }
    for (const Pending& item : casters_) {
        out.instances[cursor_[item.batch]++] = item.instance;
    }
    for (TransparentMesh& item : out.transparent) {
        item.offset = total++;
        out.instances[item.offset] = item.instance;
    }
}

bool MeshDrawListBuilder::CastersStill(const MeshDrawList& now, const DrawnCasters& drawn,
                                       float texel) {
    if (drawn.batches.size() != now.casters.size()) {
        return false;
    }
    for (std::size_t b = 0; b < now.casters.size(); ++b) {
        const ShadowCasterBatch& current = now.casters[b];
        const ShadowCasterBatch& then = drawn.batches[b];
        if (current.mesh != then.mesh || current.count != then.count) {
            return false;
        }
        // A point of the mesh moves by at most the change of the matrix's
        // translation plus that of its other columns times the point's reach.
        const Bounds& bounds = BoundsOf(*current.mesh);
        const float reach = bounds.center.magnitude() + bounds.extents.magnitude();
        for (std::size_t i = 0; i < current.count; ++i) {
            const float* a = now.instances[current.offset + i].model;
            const float* c = drawn.instances[then.offset + i].model;
            float turn = 0;
            for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
                turn += (a[k] - c[k]) * (a[k] - c[k]);
            }
            const float dx = a[12] - c[12], dy = a[13] - c[13], dz = a[14] - c[14];
            if (std::sqrt(dx * dx + dy * dy + dz * dz) + std::sqrt(turn) * reach > texel) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace engine
