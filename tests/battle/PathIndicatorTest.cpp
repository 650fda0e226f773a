#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/AutoAdjustGrid.h"
#include "battle/PathIndicator.h"
#include "battle/PathTD.h"
#include "battle/PlacementFixture.h"
#include "battle/PlatformTD.h"
#include "battle/SubPath.h"
#include "platform/math/Mathf.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

using engine::GameObject;
using engine::Vector3;
using game::PathIndicator;
using game::PathTD;

namespace {

class PathIndicatorTest : public placementtest::PlacementFixture {
  protected:
    static PathTD* LinearPath(const std::vector<Vector3>& points, bool loop, int loopPoint) {
        PathTD* path = GameObject::Create("Path")->AddComponent<PathTD>();
        path->createPathLine = false;
        path->loop = loop;
        path->loopPoint = loopPoint;
        for (const Vector3& point : points) {
            path->wpList.push_back(Waypoint(point));
        }
        return path;
    }

    // A trail on the path with its emitter on a child, as the packaged one has it.
    static PathIndicator* Trail(PathTD* path, float delay = 0.5f) {
        GameObject* root = GameObject::Create("Trail");
        root->SetActive(false);
        GameObject* emitter = GameObject::Create("Emitter");
        emitter->transform()->SetParent(root->transform(), false);
        auto* particles = emitter->AddComponent<engine::ParticleSystem>();
        particles->emissionRate = 10;  // what a careless template might say
        particles->startLifetime = 100;
        particles->maxParticles = 100000;
        auto* trail = root->AddComponent<PathIndicator>();
        trail->path = path;
        trail->pSystem = particles;
        trail->delayBeforeStart = delay;
        root->SetActive(true);
        return trail;
    }

    static Vector3 EmitterPosition(const PathIndicator* trail) {
        return trail->pSystem->transform()->position();
    }
};

TEST_F(PathIndicatorTest, TheTrailWaitsThenDropsOneParticleEveryStepHeadedItsWay) {
    PathTD* path = LinearPath({{0, 0, 0}, {20, 0, 0}, {20, 0, 20}}, false, 0);
    Battle({});
    PathIndicator* trail = Trail(path, 0.5f);
    Frame();  // its start
    engine::ParticleSystem* particles = trail->pSystem.get();
    EXPECT_EQ(particles->emissionRate, 0);
    EXPECT_EQ(EmitterPosition(trail), Vector3(0, 0, 0));
    EXPECT_EQ(trail->waypointID, 1);
    Frames(24);  // 0.4 s
    EXPECT_FALSE(trail->moving);
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_EQ(EmitterPosition(trail), Vector3(0, 0, 0));

    Frames(66);  // to 1.5 s: one second of running
    EXPECT_TRUE(trail->moving);
    EXPECT_NEAR(particles->particleCount(), 10, 1);
    EXPECT_NEAR(EmitterPosition(trail).x, 5, 0.2f);
    // Heading along +X: a yaw of 90 degrees, given in radians.
    EXPECT_NEAR(particles->particles().back().rotation, engine::Mathf::PI / 2, 1e-3);
    // The speed holds on the game clock.
    Frames(120);
    EXPECT_NEAR(EmitterPosition(trail).x, 15, 0.2f);
}

TEST_F(PathIndicatorTest, AtTheEndALoopGoesOnFromTheLoopPointAndAnOpenPathStartsOver) {
    // The same route twice, once looping back to its first section.
    const std::vector<Vector3> points{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {8, 0, 4}};
    PathTD* loop = LinearPath(points, true, 2);
    PathTD* open = LinearPath(points, false, 1);
    Battle({});
    std::vector<PathIndicator*> trails{Trail(loop, 0), Trail(open, 0)};
    Frame();
    const float step = trails[0]->speed * static_cast<float>(kFrame);

    std::vector<float> longestStep(2, 0);
    std::vector<int> restarts(2, 0);
    for (int frame = 0; frame < 60 * 6; ++frame) {
        std::vector<Vector3> before;
        std::vector<int> waypoints;
        for (PathIndicator* trail : trails) {
            before.push_back(EmitterPosition(trail));
            waypoints.push_back(trail->waypointID);
        }
        Frame();
        for (std::size_t i = 0; i < trails.size(); ++i) {
            PathIndicator* trail = trails[i];
            const Vector3 now = EmitterPosition(trail);
            longestStep[i] = std::max(longestStep[i], Vector3::Distance(now, before[i]));
            if (trail->waypointID >= waypoints[i]) {
                continue;
            }
            ++restarts[i];
            EXPECT_EQ(trail->waypointID, i == 0 ? 2 : 1);
            EXPECT_EQ(trail->subWaypointID, 0);
            EXPECT_EQ(trail->subPath, trail->path->GetWPSectionPath(trail->waypointID));
            if (i == 0) {
                // From where it reached the end, on into the loop.
                EXPECT_LT(Vector3::Distance(now, Vector3(8, 0, 4)), 0.1f + step);
            } else {
                EXPECT_EQ(now, Vector3(0, 0, 0));
            }
        }
    }
    // 12 units a run at 5 units a second; a lap of the loop
    // is 8 (back to the loop point's waypoint and on to the end again).
    EXPECT_GE(restarts[0], 2);
    EXPECT_GE(restarts[1], 2);
    EXPECT_LE(longestStep[0], step + 1e-4f);
    EXPECT_GT(longestStep[1], 8);
}

TEST_F(PathIndicatorTest, ANewRouteOnTheFollowedPlatformIsTakenUpAtOnce) {
    game::PlatformTD* platform = Platform("Platform", {0, 0, 0}, {7.5f, 1, 4.5f});
    PathTD* path = PathAcross(platform, {-6, 0.5f, 0}, {6, 0.5f, 0});
    PathTD* other =
        PathAcross(Platform("Other", {0, 0, 10}, {7.5f, 1, 4.5f}), {-6, 0.5f, 10}, {6, 0.5f, 10});
    Battle({});
    Frames(10);  // the routes are found
    PathIndicator* trail = Trail(path, 0);
    game::SubPath* route = platform->GetSubPath(0);
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->path.size(), 5u);
    for (int frame = 0; frame < 600 && !(trail->waypointID == 1 && trail->subWaypointID == 3);
         ++frame) {
        Frame();
    }
    ASSERT_EQ(trail->waypointID, 1);
    ASSERT_EQ(trail->subWaypointID, 3);

    // Another path's platform changing is not this trail's business.
    const std::vector<Vector3> before = trail->subPath;
    other->wpList[1]->GetComponent<game::PlatformTD>()->GetSubPath(0)->SetPath(
        {{-3, 0.5f, 10}, {3, 0.5f, 10}});
    EXPECT_EQ(trail->subPath, before);

    // A longer detour keeps the index, a shorter one brings it to its last point.
    const std::vector<Vector3> detour{{-3, 0.5f, 0},   {-3, 0.5f, 1.5f},   {-1.5f, 0.5f, 1.5f},
                                      {0, 0.5f, 1.5f}, {1.5f, 0.5f, 1.5f}, {3, 0.5f, 1.5f},
                                      {3, 0.5f, 0}};
    route->SetPath(detour);
    EXPECT_EQ(trail->subPath, detour);
    EXPECT_EQ(trail->subWaypointID, 3);
    const std::vector<Vector3> shortcut{{-3, 0.5f, 0}, {3, 0.5f, 0}};
    route->SetPath(shortcut);
    EXPECT_EQ(trail->subPath, shortcut);
    EXPECT_EQ(trail->subWaypointID, 1);
    // And the trail walks the new route from there.
    Frames(40);
    EXPECT_EQ(trail->waypointID, 2);
    EXPECT_GT(EmitterPosition(trail).x, 3);
}

TEST_F(PathIndicatorTest, AGridTextureRepeatsOncePerCellOfTheWorldScale) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalScale({2, 1, 2});
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetParent(parent->transform(), false);
    floor->transform()->SetLocalScale({3, 1, 1.5f});
    auto* renderer = floor->AddComponent<engine::MeshRenderer>();
    auto* grid = floor->AddComponent<game::AutoAdjustGrid>();
    grid->gridSize = 1.5f;
    // Without a renderer there is nothing to change.
    GameObject::Create("Bare")->AddComponent<game::AutoAdjustGrid>();
    Frame();
    EXPECT_EQ(renderer->material().GetTextureScale("_MainTex"), engine::Vector2(4, 2));
}

}  // namespace
