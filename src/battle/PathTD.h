#pragma once

// A creep route: an ordered list of waypoints from the spawn point to the
// goal. A waypoint that is a walkable platform stands for a stretch searched
// on the platform's grid (a SubPath); the others are fixed points.

#include <vector>

#include "battle/WPSection.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace game {

class PathTD : public engine::Behaviour {
    ENGINE_COMPONENT(PathTD)
  public:
    std::vector<engine::Ref<engine::Transform>> wpList;
    bool isLinearPath = true;
    bool createPathLine = true;
    float dynamicOffset = 1.0f;
    bool loop = false;
    int loopPoint = 0;

    // Run time: one section per waypoint, built by Init.
    std::vector<WPSection> wpSectionList;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

    // Called by the battle control on its creation, before any creep exists.
    void Init();

    // The points of section ID (for a platform section, its current route).
    std::vector<engine::Vector3> GetWPSectionPath(int ID);
    // The same points without a copy: valid until the section's route
    // changes (empty for a section that does not exist or has no route).
    const std::vector<engine::Vector3>& GetWPSectionPoints(int ID) const;
    int GetPathWPCount() const { return static_cast<int>(wpSectionList.size()); }
    bool IsLinearPath() const { return isLinearPath; }
    int GetLoopPoint() const { return loopPoint; }
    engine::Vector3 GetSpawnPoint();
    engine::Quaternion GetSpawnDirection();
    bool ReachEndOfPath(int ID) const { return ID >= GetPathWPCount(); }
    // Walking distance from the end of section wpID - 1 to the end of the path.
    float GetPathDistance(int wpID = 1);

  private:
    // Draws the sections on the ground under a "PathLine" child.
    void CreatePathLine();
};

}  // namespace game
