#pragma once

#include <vector>

#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"

namespace engine {

// A ribbon left behind by a moving object: a point is recorded whenever the
// object has moved minVertexDistance since the last one, and every point fades
// out `time` seconds of game clock after it was laid. The trail starts afresh
// each time the object is activated (pooled projectiles draw no streak from
// where they were last used).
class TrailRenderer : public Behaviour {
    ENGINE_COMPONENT(TrailRenderer)
  public:
    TrailRenderer();

    float time = 0.5f;
    float startWidth = 0.2f;
    float endWidth = 0;
    Color startColor = Color::white();
    Color endColor = Color(1, 1, 1, 0);
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void LateUpdate() override;

    void Clear() { points_.clear(); }

    struct Point {
        Vector3 position;
        float birth = 0;  // game clock
    };
    // Oldest first; the last entry follows the object.
    const std::vector<Point>& points() const { return points_; }
    // 0 for a point laid now, 1 for one about to vanish.
    float AgeFraction(const Point& point) const;

    Material& material() { return material_; }
    const Material& material() const { return material_; }

  private:
    Material material_;
    std::vector<Point> points_;  // run time only: a clone starts with none
};

}  // namespace engine
