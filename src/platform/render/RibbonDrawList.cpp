/*
 * Turns lines, trails and particles into one list of camera-facing triangles, sorted for blending.
 * Build walks the three kinds in turn; for each object Begin opens an item, the triangles are
 * appended to vertices_, and the item's count is closed afterwards. The items are then sorted by
 * distance and copied to the output, where neighbours with the same texture and blending share a
 * run. The result depends on the camera's position and rotation, so it holds for one camera only.
 */
#include "platform/render/RibbonDrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneRenderables.h"
#include "platform/render/TrailRenderer.h"

namespace engine {

namespace {

void PutColor(float* out, const Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

RibbonVertex MakeRibbonVertex(const Vector3& p, float u, float v, const Color& c,
                              const Material& m) {
    RibbonVertex r;
    r.position[0] = p.x;
    r.position[1] = p.y;
    r.position[2] = p.z;
    // Scale applies before offset: u = 0.5 with scale 2 and offset 0.25 gives 1.25.
    r.uv[0] = u * m.mainTextureScale.x + m.mainTextureOffset.x;
    r.uv[1] = v * m.mainTextureScale.y + m.mainTextureOffset.y;
    PutColor(r.color, c * m.drawColor());
    return r;
}

}  // namespace

// Reads points_, widths_ and colors_, which the caller must have filled to the same length. Fewer
// than two points add nothing, which also keeps the division by n - 1 below from being by zero.
void RibbonDrawListBuilder::AddStrip(const Vector3& cameraPosition, const Material& material) {
    const std::size_t n = points_.size();
    if (n < 2) {
        return;
    }
    edge_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its neighbour before to its neighbour after, which
        // evens out the bend. At the two ends the point stands in for the missing neighbour.
        Vector3 ahead = points_[std::min(i + 1, n - 1)];
        Vector3 behind = points_[i == 0 ? 0 : i - 1];
        Vector3 direction = ahead - behind;
        // Perpendicular to both the strip and the line of sight, so the strip's width is turned
        // towards the camera.
        Vector3 side = Vector3::Cross(direction, cameraPosition - points_[i]);
        float length = side.magnitude();
        // The cross product vanishes when the neighbours coincide or the strip runs straight at
        // the camera. The strip then narrows to nothing at that point instead of dividing by zero.
        side = length > 1e-6f ? side / length * (widths_[i] * 0.5f) : Vector3::zero();
        float u = static_cast<float>(i) / static_cast<float>(n - 1);
        edge_.push_back(MakeRibbonVertex(points_[i] - side, u, 0, colors_[i], material));
        edge_.push_back(MakeRibbonVertex(points_[i] + side, u, 1, colors_[i], material));
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const RibbonVertex& a0 = edge_[i * 2];
        const RibbonVertex& a1 = edge_[i * 2 + 1];
        const RibbonVertex& b0 = edge_[i * 2 + 2];
        const RibbonVertex& b1 = edge_[i * 2 + 3];
        // Two triangles for each segment, without indices: five points make four segments and 24
        // vertices.
        vertices_.insert(vertices_.end(), {a0, b0, b1, a0, b1, a1});
    }
}

// Opens an item at the current end of vertices_. The caller must append its triangles and set the
// count before the next Begin, as the items' ranges follow one another.
void RibbonDrawListBuilder::Begin(const Material& material, const Vector3& where,
                                  const Vector3& eye, const TextureLookup& texture) {
    Item& item = items_.emplace_back();
    item.texture = texture(material.mainTexture);
    item.additive =
        material.shader != ShaderKind::Transparent && material.shader != ShaderKind::Lit;
    // Squared distance sorts the same way as distance and saves the root.
    item.distance = (where - eye).sqrMagnitude();
    item.first = vertices_.size();
    item.order = items_.size();
}

void RibbonDrawListBuilder::Build(const Camera& camera, const SceneRenderables& scene,
                                  const TextureLookup& texture, RibbonDrawList& out) {
    // Clearing keeps the vectors' memory, so later builds can reuse it.
    out.vertices.clear();
    out.runs.clear();
    items_.clear();
    vertices_.clear();
    const Vector3 eye = camera.transform()->position();
    const Quaternion cameraRotation = camera.transform()->rotation();
    const Vector3 right = cameraRotation * Vector3::right();
    const Vector3 up = cameraRotation * Vector3::up();
    for (LineRenderer* line : scene.lines) {
        if (!line->enabled() || line->positionCount() < 2) {
            continue;
        }
        line->WorldPositions(points_);
        widths_.clear();
        colors_.clear();
        for (std::size_t i = 0; i < points_.size(); ++i) {
            float t = static_cast<float>(i) / static_cast<float>(points_.size() - 1);
            widths_.push_back(Mathf::Lerp(line->startWidth, line->endWidth, t));
            colors_.push_back(Color::Lerp(line->startColor, line->endColor, t));
        }
        // A line sorts as a whole, by the midpoint between its first and last points; those
        // between don't count.
        const Vector3 middle = (points_.front() + points_.back()) * 0.5f;
        Begin(line->material(), middle, eye, texture);
        AddStrip(eye, line->material());
        items_.back().count = vertices_.size() - items_.back().first;
    }
    for (TrailRenderer* trail : scene.trails) {
        if (!trail->enabled() || trail->points().size() < 2) {
            continue;
        }
        points_.clear();
        widths_.clear();
        colors_.clear();
        for (const TrailRenderer::Point& p : trail->points()) {
            float age = trail->AgeFraction(p);
            points_.push_back(p.position);
            widths_.push_back(Mathf::Lerp(trail->startWidth, trail->endWidth, age));
            colors_.push_back(Color::Lerp(trail->startColor, trail->endColor, age));
        }
        // A trail sorts by the last of its points, wherever the rest of it lies.
        Begin(trail->material(), points_.back(), eye, texture);
        AddStrip(eye, trail->material());
        items_.back().count = vertices_.size() - items_.back().first;
    }
    for (ParticleSystem* system : scene.particleSystems) {
        if (!system->enabled() || system->particleCount() == 0) {
            continue;
        }
        const Material& material = system->material();
        Begin(material, system->transform()->position(), eye, texture);
        for (const ParticleSystem::Particle& p : system->particles()) {
            float t = p.age / p.lifetime;
            // Half the particle's width, since the corners lie this far to either side of its
            // centre. Size 2 with an end factor of 0.5, halfway through its life, gives 2 * 0.75 *
            // 0.5 = 0.75.
            float size = p.size * Mathf::Lerp(1, system->endSizeFactor, t) * 0.5f;
            Color color = Color::Lerp(p.color, p.color * system->endColorFactor, t);
            float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
            // Turns the camera's right and up axes by the particle's rotation within the picture
            // plane, so the square spins but still faces the camera.
            Vector3 r = (right * cs + up * sn) * size;
            Vector3 u = (up * cs - right * sn) * size;
            RibbonVertex corners[4] = {
                MakeRibbonVertex(p.position - r - u, 0, 0, color, material),
                MakeRibbonVertex(p.position + r - u, 1, 0, color, material),
                MakeRibbonVertex(p.position + r + u, 1, 1, color, material),
                MakeRibbonVertex(p.position - r + u, 0, 1, color, material),
            };
            vertices_.insert(vertices_.end(), {corners[0], corners[1], corners[2], corners[0],
                                               corners[2], corners[3]});
        }
        items_.back().count = vertices_.size() - items_.back().first;
    }
    // Farthest first; equal distances in scene order (std::sort with that
    // order as the tie-break, since stable_sort would allocate).
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
    });
    for (const Item& item : items_) {
        if (item.count == 0) {
            continue;
        }
        // Only neighbours in the sorted order are merged, which keeps farther items drawn first.
        // Textures A, A, B, A with the same blending give three runs, not two.
        if (out.runs.empty() || out.runs.back().texture != item.texture ||
            out.runs.back().additive != item.additive) {
            out.runs.push_back({item.texture, item.additive, out.vertices.size(), 0});
        }
        // The vertices were stored in scene order; copying them item by item puts them in drawing
        // order, so each run is one unbroken range.
        out.vertices.insert(out.vertices.end(), vertices_.begin() + item.first,
                            vertices_.begin() + item.first + item.count);
        out.runs.back().count += item.count;
    }
}

}  // namespace engine
