#include "platform/render/MeshDrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/math/Mathf.h"
#include "platform/math/Matrix4x4.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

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

bool MeshBatchKey::operator<(const MeshBatchKey& o) const {
    return std::tie(mesh, shader, texture, castShadows, receiveShadows) <
           std::tie(o.mesh, o.shader, o.texture, o.castShadows, o.receiveShadows);
}

Camera* DetailCamera() {
    if (Camera* camera = Camera::main()) {
        return camera;
    }
    std::vector<Camera*> cameras = Camera::allCameras();
    return cameras.empty() ? nullptr : cameras.back();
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

void MeshDrawListBuilder::Build(int pictureHeight, int shadowMapSize, const TextureLookup& texture,
                                MeshDrawList& out) {
    out.opaque.clear();
    out.casters.clear();
    out.transparent.clear();
    out.instances.clear();
    out.detailCamera = DetailCamera();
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
        2 * RenderSettings::Current().shadowDistance / static_cast<float>(shadowMapSize);
    const float smallestCaster = kSmallestCasterTexels * shadowTexel;
    const float tinyCaster = kTinyCasterTexels * shadowTexel;
    std::map<MeshBatchKey, std::size_t> batchOf;
    std::map<const Mesh*, std::size_t> casterOf;
    for (MeshRenderer* renderer : FindObjectsOfType<MeshRenderer>()) {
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
        auto [it, added] = batchOf.emplace(key, out.opaque.size());
        if (added) {
            out.opaque.push_back(MeshBatch{key, {}, 0});
        }
        MeshBatch& batch = out.opaque[it->second];
        batch.instances.push_back(instance);
        batch.largest = std::max(batch.largest, radius);
        if (renderer->castShadows && radius >= smallestCaster) {
            const Mesh* caster = radius < tinyCaster ? tiny : low;
            auto [at, newCaster] = casterOf.emplace(caster, out.casters.size());
            if (newCaster) {
                out.casters.push_back(ShadowCasterBatch{caster, {}, 0});
            }
            out.casters[at->second].instances.push_back(instance);
        }
    }
    // The largest first: their many pixels keep a CPU renderer's workers
    // busy while the drawing thread still bins the many small objects'
    // triangles. Drawing them last, for the depth test to reject the ground
    // under the objects, saves less shading than it loses in that overlap.
    std::stable_sort(out.opaque.begin(), out.opaque.end(),
                     [](const MeshBatch& a, const MeshBatch& b) { return a.largest > b.largest; });
    for (MeshBatch& batch : out.opaque) {
        batch.offset = out.instances.size();
        out.instances.insert(out.instances.end(), batch.instances.begin(), batch.instances.end());
    }
    for (ShadowCasterBatch& batch : out.casters) {
        batch.offset = out.instances.size();
        out.instances.insert(out.instances.end(), batch.instances.begin(), batch.instances.end());
    }
    for (TransparentMesh& item : out.transparent) {
        item.offset = out.instances.size();
        out.instances.push_back(item.instance);
    }
}

bool MeshDrawListBuilder::CastersStill(const std::vector<ShadowCasterBatch>& now,
                                       const std::vector<ShadowCasterBatch>& drawn, float texel) {
    if (drawn.size() != now.size()) {
        return false;
    }
    for (std::size_t b = 0; b < now.size(); ++b) {
        const ShadowCasterBatch& current = now[b];
        const ShadowCasterBatch& then = drawn[b];
        if (current.mesh != then.mesh || current.instances.size() != then.instances.size()) {
            return false;
        }
        // A point of the mesh moves by at most the change of the matrix's
        // translation plus that of its other columns times the point's reach.
        const Bounds& bounds = BoundsOf(*current.mesh);
        const float reach = bounds.center.magnitude() + bounds.extents.magnitude();
        for (std::size_t i = 0; i < current.instances.size(); ++i) {
            const float* a = current.instances[i].model;
            const float* c = then.instances[i].model;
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
