#include <gtest/gtest.h>

#include <vector>

#include "battle/PathTD.h"
#include "battle/WPSubPath.h"
#include "combat/CombatFixture.h"

using engine::Quaternion;
using engine::Vector3;
using game::PathTD;
using Points = std::vector<Vector3>;

namespace {

class PathTDTest : public combattest::CombatFixture {
  protected:
    static engine::Transform* Waypoint(const char* name, const Vector3& position,
                                       const Points& polyline = {}) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform()->SetPosition(position);
        if (!polyline.empty()) {
            object->AddComponent<game::WPSubPath>()->posList = polyline;
        }
        return object->transform();
    }

    // A path over the waypoints, not started (no path line).
    static PathTD* Path(const std::vector<engine::Transform*>& waypoints) {
        engine::GameObject* object = engine::GameObject::Create("Path");
        PathTD* path = object->AddComponent<PathTD>();
        path->createPathLine = false;
        for (engine::Transform* wp : waypoints) {
            path->wpList.emplace_back(wp);
        }
        return path;
    }
};

TEST_F(PathTDTest, PlainWaypointsAreOnePointSectionsAndTheFirstGivesTheSpawn) {
    engine::Transform* a = Waypoint("A", {1, 0, 2});
    a->SetRotation(Quaternion::Euler(0, 90, 0));
    PathTD* path = Path({a, Waypoint("B", {5, 0, 2}), Waypoint("C", {5, 0, 8})});
    path->Init();
    ASSERT_EQ(path->GetPathWPCount(), 3);
    EXPECT_EQ(path->GetWPSectionPath(0), Points({{1, 0, 2}}));
    EXPECT_EQ(path->GetWPSectionPath(1), Points({{5, 0, 2}}));
    EXPECT_EQ(path->GetWPSectionPath(2), Points({{5, 0, 8}}));
    EXPECT_TRUE(path->IsLinearPath());
    EXPECT_EQ(path->GetSpawnPoint(), Vector3(1, 0, 2));
    EXPECT_EQ(path->GetSpawnDirection(), a->rotation());
    EXPECT_FALSE(path->ReachEndOfPath(2));
    EXPECT_TRUE(path->ReachEndOfPath(3));
}

TEST_F(PathTDTest, APolylineSectionIsHandedOutAsACopy) {
    const Points polyline{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}};
    PathTD* path = Path({Waypoint("A", {-3, 0, 0}), Waypoint("Bend", {9, 9, 9}, polyline)});
    path->Init();
    Points section = path->GetWPSectionPath(1);
    EXPECT_EQ(section, polyline);
    section[0] = {7, 7, 7};
    section.pop_back();
    EXPECT_EQ(path->GetWPSectionPath(1), polyline);
    EXPECT_EQ(path->wpSectionList[1].GetStartPos(), Vector3(0, 0, 0));
    EXPECT_EQ(path->wpSectionList[1].GetEndPos(), Vector3(2, 0, 1));
    // Out of range asks for nothing.
    EXPECT_TRUE(path->GetWPSectionPath(2).empty());
    EXPECT_TRUE(path->GetWPSectionPath(-1).empty());
}

TEST_F(PathTDTest, DeletedWaypointsAreDroppedAndTheLoopPointClamped) {
    std::vector<engine::Transform*> wps;
    for (int i = 0; i < 6; ++i) {
        wps.push_back(Waypoint("W", {static_cast<float>(i), 0, 0}));
    }
    PathTD* path = Path(wps);
    path->loop = true;
    path->loopPoint = 9;
    engine::DestroyImmediate(wps[2]->gameObject());
    path->Init();
    EXPECT_EQ(path->wpList.size(), 5u);
    ASSERT_EQ(path->GetPathWPCount(), 5);
    EXPECT_EQ(path->GetWPSectionPath(2), Points({{3, 0, 0}}));
    EXPECT_EQ(path->GetLoopPoint(), 4);

    // Without looping the point is left alone.
    PathTD* straight = Path({wps[0], wps[1]});
    straight->loopPoint = 9;
    straight->Init();
    EXPECT_EQ(straight->GetLoopPoint(), 9);
}

TEST_F(PathTDTest, PathDistanceWalksFromTheEndOfThePreviousSection) {
    PathTD* path = Path({Waypoint("A", {0, 0, 0}), Waypoint("B", {0, 0, 0}, {{3, 0, 0}, {3, 0, 4}}),
                         Waypoint("C", {3, 0, 10})});
    path->Init();
    EXPECT_FLOAT_EQ(path->GetPathDistance(1), 13.0f);
    EXPECT_FLOAT_EQ(path->GetPathDistance(2), 6.0f);
    EXPECT_FLOAT_EQ(path->GetPathDistance(3), 0.0f);
}

}  // namespace
