#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace game {

class PlatformTD;

// The run-time form of one waypoint of a path: a fixed list of points, or the
// changeable route across a walkable platform.
class WPSection {
  public:
    engine::Ref<engine::Transform> waypointT;
    std::vector<engine::Vector3> posList;
    bool isPlatform = false;
    engine::Ref<PlatformTD> platform;
    int pathIDOnPlatform = 0;

    WPSection() = default;
    explicit WPSection(engine::Transform* waypoint) : waypointT(waypoint) {}

    void Fields(engine::FieldVisitor& v);

    // For a platform section these read the platform's current route (empty
    // when the platform is gone or has no route yet).
    std::vector<engine::Vector3> GetPosList() const;
    void SetPosList(std::vector<engine::Vector3> list) { posList = std::move(list); }
    engine::Vector3 GetStartPos() const;
    engine::Vector3 GetEndPos() const;
    // The points in force, without copying: the fixed list or the live route
    // (null when the platform is gone).
    const std::vector<engine::Vector3>* Points() const;
};

}  // namespace game
