/*
 * Checks how a path turns its waypoint list into sections and what it answers from them: points,
 * spawn pose, loop point, remaining distance and the drawn line. Four of the tests build waypoints
 * and a path in code and call Init themselves before asking for anything. The last one leaves that
 * to the battle start-up, because a platform's entry and exit nodes are known only once it is laid
 * out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/PathTD.h"
#include "battle/PlacementFixture.h"
#include "battle/WPSubPath.h"
#include "platform/data/Assets.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

using engine::Quaternion;
using engine::Vector3;
using game::PathTD;
using Points = std::vector<Vector3>;

namespace {

// The named Waypoint here hides the fixture's one-argument version inside these tests, while
// PathAcross in the base keeps using its own.
class PathTDTest : public placementtest::PlacementFixture {
  protected:
    static engine::Transform* Waypoint(const char* name, const Vector3& position,
                                       const Points& polyline = {}) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform()->SetPosition(position);
        // An empty polyline leaves the waypoint plain, without the component, so its section falls
        // back to its own position.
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
    // A turn of 90 degrees, unlike the rotation a new object has, so the spawn direction can only
    // match if it is read from the first waypoint.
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
    // With three sections, index 2 is still one to walk, and 3, equal to the count, is the end.
    EXPECT_FALSE(path->ReachEndOfPath(2));
    EXPECT_TRUE(path->ReachEndOfPath(3));
}

TEST_F(PathTDTest, APolylineSectionIsHandedOutAsACopy) {
    const Points polyline{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}};
    // Bend stands at (9, 9, 9), far off its polyline, so a section that took the waypoint's own
    // position would show.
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
    // Destroyed before Init, so the list still holds a dead entry that Init has to drop.
    engine::DestroyImmediate(wps[2]->gameObject());
    path->Init();
    EXPECT_EQ(path->wpList.size(), 5u);
    ASSERT_EQ(path->GetPathWPCount(), 5);
    // Later waypoints move down one, so index 2 now holds the one at x 3. Five sections make 4 the
    // last valid index, and the loop point 9 becomes 4.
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
    // Section 1 is measured from A: 3 to the polyline's start, 4 along it and 6 on to C make 13.
    // B's own position at the origin plays no part. From section 2 only the 6 to C remain, and an
    // index past the end gives 0.
    EXPECT_FLOAT_EQ(path->GetPathDistance(1), 13.0f);
    EXPECT_FLOAT_EQ(path->GetPathDistance(2), 6.0f);
    EXPECT_FLOAT_EQ(path->GetPathDistance(3), 0.0f);
}

TEST_F(PathTDTest, ThePathLineDrawsFixedSegmentsAndMarksThePlatformEnds) {
    engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    game::PlatformTD* platform = Platform("Platform", {0, 0, 0}, {7.5f, 1, 4.5f});
    PathTD* path = Path({Waypoint("A", {-9, 0.5f, 3}),
                         Waypoint("B", {-6, 0.5f, 0}, {{-9, 0.5f, 0}, {-6, 0.5f, 0}}),
                         platform->transform(), Waypoint("C", {6, 0.5f, 0})});
    // Path switches the line off, so it is switched on again before the battle starts, which is
    // when the line is built. The hidden path keeps it off and must get no PathLine child.
    path->createPathLine = true;
    PathTD* hidden = Path({Waypoint("D", {0, 0, 9}), Waypoint("E", {5, 0, 9})});
    Battle({Template("Gun", 0)});

    EXPECT_EQ(hidden->transform()->Find("PathLine"), nullptr);
    engine::Transform* line = path->transform()->Find("PathLine");
    ASSERT_NE(line, nullptr);
    std::vector<Points> segments;
    std::vector<Vector3> markers;
    // Children with a line renderer are segments, and others with a mesh are the platform markers.
    // Both lists keep the child order, which the comparisons below depend on.
    for (engine::Transform* child : line->children()) {
        if (auto* renderer = child->GetComponent<engine::LineRenderer>()) {
            segments.push_back(renderer->WorldPositions());
        } else if (child->GetComponent<engine::MeshRenderer>() != nullptr) {
            markers.push_back(child->position());
        }
    }
    // The entry and exit nodes of the platform, which is drawn no further.
    const Vector3 entry(-3, 0.5f, 0);
    const Vector3 exit(3, 0.5f, 0);
    // Each section's own segments, then the join from the section before.
    EXPECT_EQ(segments, (std::vector<Points>{{{-9, 0.5f, 0}, {-6, 0.5f, 0}},
                                             {{-9, 0.5f, 3}, {-9, 0.5f, 0}},
                                             {{-6, 0.5f, 0}, entry},
                                             {exit, {6, 0.5f, 0}}}));
    EXPECT_EQ(markers, (std::vector<Vector3>{entry, exit}));
}

}  // namespace
