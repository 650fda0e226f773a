#include "platform/render/RibbonDrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace engine {

namespace {

struct RibbonItem {
    std::uint32_t texture = 0;
    bool additive = true;
    float distance = 0;
    std::vector<RibbonVertex> vertices;
};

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
    r.uv[0] = u * m.mainTextureScale.x + m.mainTextureOffset.x;
    r.uv[1] = v * m.mainTextureScale.y + m.mainTextureOffset.y;
    PutColor(r.color, c * m.drawColor());
    return r;
}

// A camera-facing strip through the points; width and colour per point.
void BuildStrip(const std::vector<Vector3>& points, const std::vector<float>& widths,
                const std::vector<Color>& colors, const Vector3& cameraPosition,
                const Material& material, std::vector<RibbonVertex>& out) {
    const std::size_t n = points.size();
    if (n < 2) {
        return;
    }
    std::vector<RibbonVertex> edge;
    edge.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        Vector3 ahead = points[std::min(i + 1, n - 1)];
        Vector3 behind = points[i == 0 ? 0 : i - 1];
        Vector3 direction = ahead - behind;
        Vector3 side = Vector3::Cross(direction, cameraPosition - points[i]);
        float length = side.magnitude();
        side = length > 1e-6f ? side / length * (widths[i] * 0.5f) : Vector3::zero();
        float u = static_cast<float>(i) / static_cast<float>(n - 1);
        edge.push_back(MakeRibbonVertex(points[i] - side, u, 0, colors[i], material));
        edge.push_back(MakeRibbonVertex(points[i] + side, u, 1, colors[i], material));
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const RibbonVertex& a0 = edge[i * 2];
        const RibbonVertex& a1 = edge[i * 2 + 1];
        const RibbonVertex& b0 = edge[i * 2 + 2];
        const RibbonVertex& b1 = edge[i * 2 + 3];
        out.insert(out.end(), {a0, b0, b1, a0, b1, a1});
    }
}

}  // namespace

void BuildRibbons(const Camera& camera, const TextureLookup& texture, RibbonDrawList& out) {
    out.vertices.clear();
    out.runs.clear();
    const Vector3 eye = camera.transform()->position();
    const Quaternion cameraRotation = camera.transform()->rotation();
    const Vector3 right = cameraRotation * Vector3::right();
    const Vector3 up = cameraRotation * Vector3::up();
    std::vector<RibbonItem> items;
    auto begin = [&](const Material& material, const Vector3& where) -> RibbonItem& {
        RibbonItem& item = items.emplace_back();
        item.texture = texture(material.mainTexture);
        item.additive =
            material.shader != ShaderKind::Transparent && material.shader != ShaderKind::Lit;
        item.distance = (where - eye).sqrMagnitude();
        return item;
    };
    for (LineRenderer* line : FindObjectsOfType<LineRenderer>()) {
        if (!line->enabled() || line->positionCount() < 2) {
            continue;
        }
        std::vector<Vector3> points = line->WorldPositions();
        std::vector<float> widths;
        std::vector<Color> colors;
        for (std::size_t i = 0; i < points.size(); ++i) {
            float t = static_cast<float>(i) / static_cast<float>(points.size() - 1);
            widths.push_back(Mathf::Lerp(line->startWidth, line->endWidth, t));
            colors.push_back(Color::Lerp(line->startColor, line->endColor, t));
        }
        RibbonItem& item = begin(line->material(), (points.front() + points.back()) * 0.5f);
        BuildStrip(points, widths, colors, eye, line->material(), item.vertices);
    }
    for (TrailRenderer* trail : FindObjectsOfType<TrailRenderer>()) {
        if (!trail->enabled() || trail->points().size() < 2) {
            continue;
        }
        std::vector<Vector3> points;
        std::vector<float> widths;
        std::vector<Color> colors;
        for (const TrailRenderer::Point& p : trail->points()) {
            float age = trail->AgeFraction(p);
            points.push_back(p.position);
            widths.push_back(Mathf::Lerp(trail->startWidth, trail->endWidth, age));
            colors.push_back(Color::Lerp(trail->startColor, trail->endColor, age));
        }
        RibbonItem& item = begin(trail->material(), points.back());
        BuildStrip(points, widths, colors, eye, trail->material(), item.vertices);
    }
    for (ParticleSystem* system : FindObjectsOfType<ParticleSystem>()) {
        if (!system->enabled() || system->particleCount() == 0) {
            continue;
        }
        const Material& material = system->material();
        RibbonItem& item = begin(material, system->transform()->position());
        for (const ParticleSystem::Particle& p : system->particles()) {
            float t = p.age / p.lifetime;
            float size = p.size * Mathf::Lerp(1, system->endSizeFactor, t) * 0.5f;
            Color color = Color::Lerp(p.color, p.color * system->endColorFactor, t);
            float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
            Vector3 r = (right * cs + up * sn) * size;
            Vector3 u = (up * cs - right * sn) * size;
            RibbonVertex corners[4] = {
                MakeRibbonVertex(p.position - r - u, 0, 0, color, material),
                MakeRibbonVertex(p.position + r - u, 1, 0, color, material),
                MakeRibbonVertex(p.position + r + u, 1, 1, color, material),
                MakeRibbonVertex(p.position - r + u, 0, 1, color, material),
            };
            item.vertices.insert(item.vertices.end(), {corners[0], corners[1], corners[2],
                                                       corners[0], corners[2], corners[3]});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const RibbonItem& a, const RibbonItem& b) {
        return a.distance > b.distance;
    });
    for (const RibbonItem& item : items) {
        if (item.vertices.empty()) {
            continue;
        }
        if (out.runs.empty() || out.runs.back().texture != item.texture ||
            out.runs.back().additive != item.additive) {
            out.runs.push_back({item.texture, item.additive, out.vertices.size(), 0});
        }
        out.vertices.insert(out.vertices.end(), item.vertices.begin(), item.vertices.end());
        out.runs.back().count += item.vertices.size();
    }
}

}  // namespace engine
