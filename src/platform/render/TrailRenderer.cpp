/*
 * Records a moving object's path as timed points for a ribbon. Each LateUpdate() drops expired
 * points from the front and then moves the head or lays a new one, which keeps births in rising
 * order; AgeFraction() turns a birth into the point's fade.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/runtime/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TrailRenderer)

TrailRenderer::TrailRenderer() {
    material_.shader = ShaderKind::Additive;
}

void TrailRenderer::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("time", time);
    visitor.Field("startWidth", startWidth);
    visitor.Field("endWidth", endWidth);
    visitor.Field("startColor", startColor);
    visitor.Field("endColor", endColor);
    visitor.Field("minVertexDistance", minVertexDistance);
    visitor.Field("emitting", emitting);
    visitor.Field("material", material_);
}

void TrailRenderer::OnEnable() {
    Clear();
}

float TrailRenderer::AgeFraction(const Point& point) const {
    // Keeps the division below from a zero time.
    if (time <= 0) {
        return 1;
    }
    return std::clamp((Time::time() - point.birth) / time, 0.0f, 1.0f);
}

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    // Points older than the trail's time are gone.
    auto firstAlive = std::find_if(points_.begin(), points_.end(),
                                   [&](const Point& p) { return now - p.birth < time; });
    points_.erase(points_.begin(), firstAlive);
    if (!emitting) {
        return;
    }
    const Vector3 here = transform()->position();
    // The head follows the object; a new point is laid once the head has
    // moved far enough from the point before it.
    if (points_.size() < 2) {
        points_.push_back({here, now});
        return;
    }
    Point& head = points_.back();
    const Point& previous = points_[points_.size() - 2];
    // With a distance of 0.1 and the previous point at x = 0, a head reaching 0.12 is fixed there
    // and a second point is pushed on the same spot as the new head. The next distance is measured
    // from 0.12.
    if (Vector3::Distance(previous.position, here) >= minVertexDistance) {
        head.position = here;
        head.birth = now;
        points_.push_back({here, now});
    } else {
        head.position = here;
        head.birth = now;
    }
}

}  // namespace engine
