#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace game {

// A hand-drawn polyline on a waypoint: the points of its stretch of the path,
// in walking order.
class WPSubPath : public engine::Behaviour {
    ENGINE_COMPONENT(WPSubPath)
  public:
    std::vector<engine::Vector3> posList;

    void Fields(engine::FieldVisitor& v) override;
};

}  // namespace game
